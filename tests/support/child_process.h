#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velk::test {

// A process of the test's own with two pipes: one line at a time from it, one byte at a time
// to it (a starting signal, so that several children can be let go at one moment).
class ChildProcess {
 public:
  // Forks; the child runs `body(to_parent, from_parent)` and ends with its value.
  explicit ChildProcess(const std::function<int(int to_parent, int from_parent)>& body);
  // Runs argv[0] (a path) with `env` added to the environment; the child finds its two pipes'
  // descriptors in VELK_CHILD_FDS ("to_parent,from_parent").
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env);
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The child's next line, without its line feed; nullopt when it ended or `patience` passed.
  std::optional<std::string> line(std::chrono::milliseconds patience = std::chrono::seconds(20));
  void go();
  int wait();  // the exit status, or 128 + the signal that ended it

 private:
  void start_pipes();
  pid_t pid_ = -1;
  int from_child_ = -1, to_child_ = -1;
  int child_ends_[2] = {-1, -1};  // the child's side: its write end, its read end
  std::string pending_;
};

// In a child started by the second constructor: its two descriptors, or nullopt.
std::optional<std::pair<int, int>> child_fds();

// Writes a whole line (a line feed added) to `fd`; reads one byte from `fd`.
void send_line(int fd, const std::string& line);
bool await_go(int fd);

}  // namespace velk::test
