/*
 * Lists a directory's entries in sorted order, whole or narrowed to names containing ".tmp", so
 * that results do not depend on the order the file system gives.
 */
#include "support/leftovers.h"

#include <algorithm>
#include <filesystem>

namespace velk::test {

namespace {
std::vector<std::string> names(const std::string& dir) {
  std::vector<std::string> out;
  // A directory that cannot be opened yields an empty list, not an exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<std::string> temporaries(const std::string& dir) {
  std::vector<std::string> out;
  for (const std::string& n : names(dir))
    if (n.find(".tmp") != std::string::npos) out.push_back(n);
  return out;
}

std::string listing(const std::string& dir) {
  std::string out;
  for (const std::string& n : names(dir)) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace velk::test
