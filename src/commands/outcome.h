#pragma once

#include <string>
#include <string_view>

namespace velk {

// What a command leaves for the standard streams, and its exit status.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Exit status 1 with one line on standard error: "velk: " then `what`.
Outcome failure(const std::string& what);
// Exit status 2: a wrong argument, then the pointer to --help.
Outcome usage_failure(const std::string& what);

}  // namespace velk
