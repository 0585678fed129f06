#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/field.h"
#include "console/legend.h"

namespace velk {

// The slope prompt: for the card (`swp` 0) or for a playing handicap (`swp` 1).
void hanslo(Console& c, int16_t swp);

// Reads the slope on the prompt until it is accepted (kDone, `slope` set) or left by a letter.
Exit ask_course_slope(Console& c, int16_t& slope);

// The playing-handicap panel.
extern const Legend kPlayingHandicapLegend;
void dhand(Console& c, float handicap, int16_t slope);

}  // namespace velk
