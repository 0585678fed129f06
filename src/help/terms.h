#pragma once

#include "console/console.h"
#include "console/legend.h"

namespace velk {

// The three golfing terms pages and the keys each offers; the dispatcher waits for them.
extern const Legend kTerms1Legend, kTerms2Legend, kTerms3Legend;
void gterm1(Console& c);
void gterm2(Console& c);
void gterm3(Console& c);

}  // namespace velk
