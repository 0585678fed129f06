#pragma once

#include <string>
#include <vector>

namespace velk::test {

// The temporary files a store left in `dir`: any name with ".tmp" in it, whichever way a
// version of the store names them. Empty when there are none.
std::vector<std::string> temporaries(const std::string& dir);

// The names in `dir` in order, joined by blanks: what a failed check shows.
std::string listing(const std::string& dir);

}  // namespace velk::test
