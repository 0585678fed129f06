#pragma once

#include <vector>

#include "model/round.h"

namespace velk {

// The same round: the same date, score, slope and rating (to the tenth it is recorded with).
bool same_round(const Round& a, const Round& b);

struct BatchCounts {
  int recorded = 0;  // rounds of the batch now held
  int already = 0;   // equal to a round already held, skipped
  int not_kept = 0;  // older than the twentieth round, so not kept
  int dropped = 0;   // rounds held before that gave way to newer ones
};

// Records the rounds in the order given, as a batch typed on the entry screen is: each is
// placed and the history sorted by date, and in a full history the round in the last slot
// drops. A round equal to one held is skipped, and one older than the twentieth is not kept.
BatchCounts record_batch(History& history, const std::vector<Round>& rounds);

}  // namespace velk
