#pragma once

#include <optional>
#include <string>

#include "commands/outcome.h"

namespace velk {

// A course to convert the indexes for, as given on the command line.
struct ReportCourse {
  std::optional<std::string> slope, rating, par;
};

// The rounds of "scores" in `dir`, the classic index beside the WHS estimate and, for a
// course, the course handicaps: text for a person, 80 columns wide. Nothing is written.
Outcome report(const std::string& dir, const ReportCourse& course);

}  // namespace velk
