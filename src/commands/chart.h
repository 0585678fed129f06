#pragma once

#include <string>

#include "commands/outcome.h"
#include "model/round.h"

namespace velk {

// The picture of the trend as a self-contained SVG document: each round's differential, the
// rounds the classic index uses marked, and both indexes as they stood on each date.
// `name` heads it (may be empty). The history must hold a round.
std::string chart_svg(const History& history, const std::string& name);

// Writes the chart of "scores" in `dir` to `file` (replaced whole), or to standard output
// for "-".
Outcome chart(const std::string& dir, const std::string& file);

}  // namespace velk
