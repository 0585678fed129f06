#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/months.h"
#include "model/round.h"

namespace velk {

enum class RoundNumber { kChosen, kMenu, kEnd };

// Asks on the change legend of a list of `count` rounds until a valid number or M is typed.
RoundNumber ask_round_number(Console& c, int16_t count, int16_t& rr);

// Clears the screen and shows the round about to be changed.
void draw_round_to_change(Console& c, const MonthTable& mon, const sdata& s, int16_t rr);

}  // namespace velk
