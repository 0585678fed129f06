#pragma once

#include <string>
#include <vector>

#include "commands/outcome.h"

namespace velk {

// A club's table of the golfers whose records are in `dirs`: name, rounds and both indexes,
// sorted by name. A folder that cannot be read is named on standard error and left out.
// Nothing is written.
Outcome club(const std::vector<std::string>& dirs, Format format);

}  // namespace velk
