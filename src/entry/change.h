#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/field.h"
#include "console/legend.h"
#include "console/months.h"
#include "model/round.h"

namespace velk {

// Asks on the change legend of a list of `count` rounds until a valid number (kDone,
// `chosen_number` set) or M is typed.
Exit ask_round_number(Console& c, int16_t count, int16_t& chosen_number);

// Clears the screen and shows the round about to be changed.
extern const Legend kChosenRoundLegend;
void draw_round_to_change(Console& c, const MonthTable& months, const Round& round, int16_t chosen_number);

}  // namespace velk
