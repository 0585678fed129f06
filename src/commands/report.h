#pragma once

#include <string>

#include "commands/golfer_figures.h"
#include "commands/outcome.h"

namespace velk {

// The rounds of "scores" in `dir`, the classic index beside the WHS index and, for a
// course, the course handicaps: text for a person in 80 columns, or with `json` one JSON
// object for a script. Nothing is written.
Outcome report(const std::string& dir, const ReportCourse& course, bool json = false);

}  // namespace velk
