#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "model/batch.h"
#include "model/whs_record.h"

#include "commands/outcome.h"
#include "base/today.h"

namespace velk {

// Records the rounds of a CSV file ("-" for standard input) in "scores" in `dir`, all of
// them or, at the first bad row, none. A date that is no calendar date, or after `today`, is
// recorded with a warning.
Outcome import_rounds(const std::string& dir, const std::string& file,
                      std::chrono::year_month_day today = local_today());

// What is odd about a round that is no fault, as a warning says it; empty when nothing is.
std::string odd_round(const Round& round);

// Records `rounds` as an import records its rows (merged with the archive's equal rounds) or, for
// rounds typed, every one; with the lines `warnings` (each "velk: ...\n") said before its own.
// What import and add share.
Outcome record_rounds(const std::string& dir, const std::vector<Round>& rounds, const std::string& warnings,
                      Rows rows_are = Rows::kMerged);

}  // namespace velk
