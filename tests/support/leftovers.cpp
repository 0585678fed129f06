/*
 * Reports what stands in a test directory, from the names names_in() gives: those containing
 * ".tmp", or all of them on one line.
 */
#include "support/leftovers.h"

#include "support/text.h"

namespace velk::test {

std::vector<std::string> temporaries(const std::string& dir) {
  std::vector<std::string> out;
  for (const std::string& n : names_in(dir))
    if (n.find(".tmp") != std::string::npos) out.push_back(n);
  return out;
}

std::string listing(const std::string& dir) {
  std::string out;
  for (const std::string& n : names_in(dir)) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace velk::test
