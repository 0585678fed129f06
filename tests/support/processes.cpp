#include "support/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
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

std::vector<pid_t> running_in_session(pid_t sid) {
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

// Long enough for a loaded machine; a failing run alone waits it out.
constexpr std::chrono::milliseconds kEnding{5000};

}  // namespace

// A process that was sent SIGKILL runs on until the kernel gets round to it, a moment that a
// busy machine stretches: the ones found are waited for until they end, and only those still
// running after kEnding are left.
std::vector<pid_t> left_in_session(pid_t sid) {
  const auto end = std::chrono::steady_clock::now() + kEnding;
  for (;;) {
    std::vector<pid_t> found = running_in_session(sid);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (found.empty() || left.count() <= 0) return found;
    // Readable once its process has ended. One that could not be had (it ended meanwhile, or
    // the kernel has none) makes the wait a short one before they are looked for again.
    std::vector<pollfd> ending;
    for (pid_t pid : found) {
      const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
      if (fd >= 0) ending.push_back({fd, POLLIN, 0});
    }
    const long wait = ending.size() < found.size() ? std::min(10L, long(left.count())) : long(left.count());
    ::poll(ending.data(), ending.size(), static_cast<int>(wait));
    for (const pollfd& p : ending) ::close(p.fd);
  }
}

}  // namespace velk::test
