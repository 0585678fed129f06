#pragma once

#include "console/console.h"
#include "console/legend.h"

namespace velk {

// The three golfing terms pages and the keys each offers; the dispatcher waits for them.
extern const Legend kTermsPage1Legend, kTermsPage2Legend, kTermsPage3Legend;
void draw_terms_page_1(Console& c);
void draw_terms_page_2(Console& c);
void draw_terms_page_3(Console& c);

}  // namespace velk
