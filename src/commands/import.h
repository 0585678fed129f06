#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/today.h"
#include "commands/outcome.h"
#include "model/batch.h"
#include "model/whs_record.h"

namespace velk {

// Records the rounds of a CSV file ("-" for standard input) in "scores" in `dir`, all of
// them or, at the first bad row, none. A date that is no calendar date, or after `today`, is
// recorded with a warning.
// Rows with hole scores are posted from the tee file at `tee_path` (empty: the record's own).
Outcome import_rounds(const std::string& dir, const std::string& file,
                      std::chrono::year_month_day today = local_today(), const std::string& tee_path = {});

// What is odd about a round that is no fault, as a warning says it; empty when nothing is.
std::string odd_round(const Round& round);

// Records `rounds` as an import records its rows (merged with the archive's equal rounds) or, for
// rounds typed, every one; with the lines `warnings` (each "velk: ...\n") said before its own.
// What import and add share.
// `settle`, where given, is asked under the folder's lock, with the archive as it then stands, to
// finish the rounds (a score that waits on the index in effect on its day); a reason it gives
// refuses the whole batch.
using SettleRounds =
    std::function<std::optional<std::string>(const std::vector<Round>& archive, std::vector<Round>& rounds)>;
Outcome record_rounds(const std::string& dir, const std::vector<Round>& rounds, const std::string& warnings,
                      Rows rows_are = Rows::kMerged, const SettleRounds& settle = {});

}  // namespace velk
