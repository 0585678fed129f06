#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/round.h"
#include "model/whs_record.h"

namespace velk::test {

// A second computation of the WHS index, written on its own from the Rules of Handicapping as
// VELK reads them: exact fractions of strokes, every calendar day looked at one by one, nothing
// shared with model/whs_record but the archive.
struct Expected {
  // By round, in the archive's order.
  std::vector<std::optional<int>> differential, index_after_day;
  std::vector<int> exceptional, reduced_by;
  // By day of play.
  std::vector<int> play_days;
  std::vector<std::optional<int>> index, low_index;
  std::vector<WhsCap> cap;
  // The index in effect on every calendar day from the first day of play to the day after the last.
  int first_day = 0;
  std::vector<std::optional<int>> in_effect;
  // How often each reading decided a figure, so that the test knows the archives reach it.
  int half_pcc = 0, pairs_of_two_slopes = 0, rounded_before_caps = 0, unrounded_verdicts = 0;
  int low_from_fewer_than_twenty = 0, low_in_effect = 0, exceptional_scores = 0, soft = 0, hard = 0, at_most = 0;
};

Expected second_computation(const std::vector<Round>& archive);

// The archive of a random golfer of `rounds` rounds: the same for a seed on every machine.
std::vector<Round> random_archive(uint64_t seed, int rounds);

}  // namespace velk::test
