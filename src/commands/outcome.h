#pragma once

#include <string>
#include <string_view>

namespace velk {

// How a command writes: for a person, or for a script.
enum class Format { kText, kCsv, kJson };

// What a command leaves for the standard streams, and its exit status.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Exit status 1 with one line on standard error: "velk: " then `what`.
Outcome failure(const std::string& what);
// Exit status 2: a wrong argument, then the pointer to the help of `command` (the program's own
// when empty).
Outcome usage_failure(const std::string& what, std::string_view command = {});

// A command's outcome with the lines `faults` (each "velk: ...\n", such as the lines a load left
// out) before its own on standard error; any of them makes a success status 1.
Outcome with_faults(Outcome o, const std::string& faults);

}  // namespace velk
