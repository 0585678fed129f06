#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/round.h"
#include "support/text.h"

namespace velk::test {

// A round as the entry screen records it: the differential computed from the other fields.
Round played(int16_t yr, int16_t mn, int16_t da, int16_t score, float rating, int16_t slope);

// Twenty slots holding these rounds, newest first, then empty slots.
Slots history_of(const std::vector<Round>& rounds);

// "scores" as the program writes it after these rounds were typed one by one, in this order,
// into an empty record: each placed, the history sorted by date, the oldest dropped when full.
std::string typed_scores(const std::vector<Round>& rounds);

// Rounds drawn from a seeded generator: dates from few enough days that many fall together,
// scores, ratings and slopes across the fields' ranges.
std::vector<Round> random_rounds(unsigned seed, int count);

}  // namespace velk::test
