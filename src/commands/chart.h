#pragma once

#include <string>
#include <vector>

#include "commands/outcome.h"
#include "model/round.h"
#include "model/whs_record.h"

namespace velk {

// The picture of the trend as a self-contained SVG document: each round's differential, the
// rounds the classic index uses marked, the classic index as it stood on each date of the twenty
// slots, and the WHS index of the archive of every round on each day it changed.
// `name` heads it (may be empty). The history must hold a round.
std::string chart_svg(const Slots& history, const std::vector<Round>& archive, const std::string& name);

// Writes the chart of "scores" in `dir` to `file` (replaced whole), or to standard output
// for "-" or no file.
Outcome chart(const std::string& dir, const std::string& file);

}  // namespace velk
