#pragma once

#include <string>

#include "commands/outcome.h"

namespace velk {

// The CSV header, and the keys of each JSON object, in this order.
constexpr const char* kCsvHeader = "date,score,rating,slope,differential";

// The rounds of "scores" in `dir`, newest first, for standard output: JSON, or else CSV.
// Nothing is written.
Outcome export_rounds(const std::string& dir, Format format);

}  // namespace velk
