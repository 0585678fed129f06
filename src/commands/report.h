#pragma once

#include <optional>
#include <string>

#include "commands/golfer_figures.h"
#include "commands/outcome.h"

namespace velk {

// The rounds of "scores" in `dir`, the classic index beside the WHS index and, for a
// course, the course handicaps: text for a person in 80 columns, or with `json` one JSON
// object for a script. Nothing is written.
// With `tees`, the course handicaps of tees of the tee file too: the one named, or every one.
struct ReportTees {
  std::string path;                 // the tee file
  std::optional<std::string> name;  // "COURSE/TEE"; none: every tee of the file
  std::optional<std::string> gender;
};
Outcome report(const std::string& dir, const ReportCourse& course, bool json = false,
               const std::optional<ReportTees>& tees = std::nullopt);

}  // namespace velk
