#include "support/processes.h"

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/text.h"

namespace velk::test {

std::vector<pid_t> left_in_session(pid_t sid) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    // Read whole or not at all: a process that ends meanwhile leaves an empty text.
    const std::string stat = read_file((e.path() / "stat").string());
    // pid (comm) state ppid pgrp session ...; comm may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long ppid = 0, pgrp = 0, session = 0;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (rest >> state >> ppid >> pgrp >> session && session == sid && pid != sid && state != "Z") out.push_back(pid);
  }
  return out;
}

}  // namespace velk::test
