#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/today.h"
#include "commands/outcome.h"

namespace velk {

// One round as the command line gives it, unchecked.
struct AddedRound {
  std::string date, score, rating, slope;
  std::optional<std::string> holes, pcc;           // 18 and 0 when not given
  std::optional<std::string> type = std::nullopt;  // home, away or competition; unsaid when not given
};

// Records one round in `dir` as an import of one row would, with the same checks and messages;
// a date that is no calendar date, or after `today`, is refused.
Outcome add_round(const std::string& dir, const AddedRound& round, std::chrono::year_month_day today = local_today());

// One round as its scorecard gives it, unchecked: a tee of the tee file and the hole scores.
struct CardGiven {
  std::string date;
  std::string tee;                 // "COURSE/TEE"
  std::vector<std::string> holes;  // one score a hole played: 1 to 20, or x
  std::optional<std::string> nine = std::nullopt, gender = std::nullopt, type = std::nullopt, pcc = std::nullopt;
};

// Records the round the card gives, from the tee of the tee file at `tee_path`: its adjusted gross
// score by the most that counts on each hole, with the index in effect on its day.
Outcome add_from_card(const std::string& dir, const std::string& tee_path, const CardGiven& card,
                      std::chrono::year_month_day today = local_today());

}  // namespace velk
