#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "commands/outcome.h"
#include "base/today.h"

namespace velk {

// One round as the command line gives it, unchecked.
struct AddedRound {
  std::string date, score, rating, slope;
  std::optional<std::string> holes, pcc;  // 18 and 0 when not given
};

// Records one round in `dir` as an import of one row would, with the same checks and messages;
// a date that is no calendar date, or after `today`, is refused.
Outcome add_round(const std::string& dir, const AddedRound& round, std::chrono::year_month_day today = local_today());

}  // namespace velk
