#pragma once

#include "model/round.h"

namespace velk {

// What the review remarks on about a round before it is recorded: advice only, nothing is
// refused.
struct Remarks {
  bool older_than_oldest = false;  // earlier than the oldest of twenty recorded rounds
  bool high_score = false;         // over 120
  bool great_score = false;        // under 80
  bool low_rating = false;         // under 65.0
  bool low_slope = false;          // under 100
  bool high_rating = false;        // over 80.0
  bool high_slope = false;         // over 130
};

Remarks remarks_on(const Slots& history, const Round& round);

}  // namespace velk
