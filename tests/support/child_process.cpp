/*
 * Starts a test's child process, by fork or by posix_spawn, and joins it to the parent with two
 * pipes. Both constructors make the pipes first and later close the parent's copies of the child's
 * ends; a copy kept open would hold back the end of input that tells the reader the child has
 * finished. The parent takes lines through a buffer that outlives a single call and sends single
 * bytes as starting signals, while the free functions at the end are the child's half of that
 * exchange.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace velk::test {

void ChildProcess::start_pipes() {
  int up[2], down[2];
  if (::pipe2(up, O_CLOEXEC) != 0 || ::pipe2(down, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  from_child_ = up[0];
  to_child_ = down[1];
  child_ends_[0] = up[1];
  child_ends_[1] = down[0];
}

ChildProcess::ChildProcess(const std::function<int(int, int)>& body) {
  start_pipes();
  pid_ = ::fork();
  // The child leaves through _exit, so the exit handlers and stream buffers it copied from the
  // test process do not run a second time.
  if (pid_ == 0) {
    ::close(from_child_);
    ::close(to_child_);
    ::_exit(body(child_ends_[0], child_ends_[1]));
  }
  ::close(child_ends_[0]);
  ::close(child_ends_[1]);
  if (pid_ < 0) throw std::runtime_error("fork failed");
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  start_pipes();
  // The child's ends without close-on-exec, moved well clear of its standard descriptors.
  const int up = ::fcntl(child_ends_[0], F_DUPFD, 10), down = ::fcntl(child_ends_[1], F_DUPFD, 10);
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);
  for (const std::string& v : env) vars.push_back(v);
  vars.push_back("VELK_CHILD_FDS=" + std::to_string(up) + "," + std::to_string(down));
  // These arrays point into `argv` and `vars`, so `vars` must be complete by now: a later
  // push_back could move its strings. Both arrays end in a null pointer, as exec requires.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);
  int rc = ::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), envp.data());
  for (int fd : {up, down, child_ends_[0], child_ends_[1]}) ::close(fd);
  if (rc != 0) throw std::runtime_error("posix_spawn " + argv[0] + " failed");
}

ChildProcess::~ChildProcess() {
  // wait() sets the id to -1, and kill with -1 would signal every process within reach, so only a
  // positive id may get here.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  if (from_child_ >= 0) ::close(from_child_);
  if (to_child_ >= 0) ::close(to_child_);
}

std::optional<std::string> ChildProcess::line(std::chrono::milliseconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Buffered lines go out first, even with no patience left. If one read brings "a\nb\nc", this
    // call returns "a" and leaves "b\nc" for the next.
    if (auto nl = pending_.find('\n'); nl != std::string::npos) {
      std::string l = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return l;
    }
    // Measured anew on each round, so that signals and partial lines do not stretch the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{from_child_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[512];
    ssize_t n = ::read(from_child_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

void ChildProcess::go() {
  char c = 'g';
  ssize_t n = ::write(to_child_, &c, 1);
  (void)n;
}

int ChildProcess::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A child ended by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<std::pair<int, int>> child_fds() {
  const char* s = std::getenv("VELK_CHILD_FDS");
  if (!s) return std::nullopt;
  char* end = nullptr;
  long up = std::strtol(s, &end, 10);
  // For "10,11" the first strtol yields 10 and stops at the comma; the second starts after it and
  // yields 11.
  if (*end != ',') return std::nullopt;
  long down = std::strtol(end + 1, nullptr, 10);
  return std::pair<int, int>(static_cast<int>(up), static_cast<int>(down));
}

void send_line(int fd, const std::string& line) {
  std::string l = line + "\n";
  for (std::size_t at = 0; at < l.size();) {
    ssize_t n = ::write(fd, l.data() + at, l.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

bool await_go(int fd) {
  char c;
  for (;;) {
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // False at end of input too, when the parent closed its end without a go().
    return n == 1;
  }
}

}  // namespace velk::test
