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

// Six rounds recorded in `dir` by `velk add`, each of which the WHS rules treat in a way of its
// own: two nine-hole rounds before the golfer has an index, combined into one differential; two
// rounds of one day; a nine-hole round measured against the index; then an exceptional score.
//   2024-05-01 and 2024-05-03, nine holes: 113 / 120 x (44 - 35.5) + 113 / 125 x (46 - 36.0 - 0.5)
//     = 8.004 + 8.588 = 16.59, so 16.6, dated the 3rd. One differential: no index.
//   2024-05-10: 13.0 and 18.0. Three differentials: 13.0 less 2.0 = 11.0.
//   2024-05-20, nine holes: 4.0 + 0.52 x 11.0 + 1.2 = 10.92, so 10.9. Four: 10.9 less 1.0 = 9.9.
//   2024-06-01: 2.0, 7.9 below 9.9: exceptional, each differential 1.0 lower. Five: the lowest,
//     2.0 - 1.0 = 1.0.
void add_the_example_rounds(const std::string& dir);

// Rounds drawn from a seeded generator: dates from few enough days that many fall together,
// scores, ratings and slopes across the fields' ranges.
std::vector<Round> random_rounds(unsigned seed, int count);

}  // namespace velk::test
