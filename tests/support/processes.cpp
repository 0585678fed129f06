#include "support/processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace velk::test {
namespace {

// A process's stat line, or nullopt when the process ended before it could be read: its /proc
// entry is gone (ENOENT) or goes between the open and the read (ESRCH). Plain system calls,
// since a stream would throw for the second.
std::optional<std::string> stat_of(const std::string& pid) {
  const std::string path = "/proc/" + pid + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace

std::vector<pid_t> left_in_session(pid_t sid) {
  std::vector<pid_t> out;
  std::error_code ec;
  std::filesystem::directory_iterator it("/proc", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    const std::optional<std::string> stat = stat_of(name);
    if (!stat) continue;
    // pid (comm) state ppid pgrp session ...; comm may hold blanks and parentheses.
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat->substr(close + 1));
    std::string state;
    long ppid = 0, pgrp = 0, session = 0;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (rest >> state >> ppid >> pgrp >> session && session == sid && pid != sid && state != "Z") out.push_back(pid);
  }
  return out;
}

}  // namespace velk::test
