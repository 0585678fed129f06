#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/months.h"
#include "store/round.h"

namespace velk {

// The round number typed on the change legend: 1 to `count`, from the word's first two
// characters; nullopt when refused.
std::optional<int16_t> parse_round_number(std::string_view word, int count);

enum class RoundNumber { kChosen, kMenu, kEnd };

// Asks on the change legend of a list of `count` rounds until a valid number or M is typed.
RoundNumber ask_round_number(Console& c, int16_t count, int16_t& rr);

// The slot that holds the `rr`-th recorded round, empty slots not counted.
int16_t slot_of_round(const History& rec, int16_t rr);

// Clears the screen and shows the round about to be changed.
void draw_round_to_change(Console& c, const MonthTable& mon, const sdata& s, int16_t rr);

}  // namespace velk
