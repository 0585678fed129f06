#pragma once

#include <string>

#include "commands/outcome.h"

namespace velk {

// Records the rounds of a CSV file ("-" for standard input) in "scores" in `dir`, all of
// them or, at the first bad row, none.
Outcome import_rounds(const std::string& dir, const std::string& file);

}  // namespace velk
