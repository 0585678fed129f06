#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/field.h"
#include "console/legend.h"

namespace velk {

// The slope prompt: for the card, or for a playing handicap.
void draw_slope_prompt(Console& c, bool for_playing_handicap);

// Reads the slope on the prompt until it is accepted (kDone, `slope` set) or left by a letter.
Exit ask_course_slope(Console& c, int16_t& slope);

// The playing-handicap panel.
extern const Legend kPlayingHandicapLegend;
void draw_playing_handicap(Console& c, float course_handicap, int16_t slope);

}  // namespace velk
