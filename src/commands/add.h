#pragma once

#include <optional>
#include <string>

#include "commands/outcome.h"

namespace velk {

// One round as the command line gives it, unchecked.
struct AddedRound {
  std::string date, score, rating, slope;
  std::optional<std::string> holes, pcc;  // 18 and 0 when not given
};

// Records one round in `dir` as an import of one row would, with the same checks and messages.
Outcome add_round(const std::string& dir, const AddedRound& round);

}  // namespace velk
