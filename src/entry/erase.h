#pragma once

#include "console/console.h"
#include "console/legend.h"

namespace velk {

// Clears the screen and asks before erasing every round.
extern const Legend kEraseLegend;
void draw_erase_question(Console& c);
// The notice under the question once the rounds are erased.
extern const Legend kErasedLegend;
void draw_erased_notice(Console& c);

}  // namespace velk
