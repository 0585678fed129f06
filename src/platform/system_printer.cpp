#include "platform/system_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/fd_write.h"

extern char** environ;

namespace velk {
namespace {

// The first line of what the spooler said, fit for one row of the screen.
std::string first_line(std::string s) {
  s = s.substr(0, s.find('\n'));
  for (char& ch : s)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() > 60) s.resize(60);
  return s;
}

// A reader that went away must give a reason, not end the program: SIGPIPE is held back on
// this thread while the bytes go out, and one it raised is taken before it is let through.
class HoldSigpipe {
 public:
  HoldSigpipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    sigset_t pending;
    sigpending(&pending);
    already_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~HoldSigpipe() {
    sigset_t pending;
    sigpending(&pending);
    if (!already_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  HoldSigpipe(const HoldSigpipe&) = delete;
  HoldSigpipe& operator=(const HoldSigpipe&) = delete;

 private:
  sigset_t pipe_, old_;
  bool already_ = false;
};

}  // namespace

SystemPrinter SystemPrinter::from_environment() {
  const char* dev = std::getenv("VELK_PRINTER");
  return SystemPrinter(dev ? dev : "");
}

std::string SystemPrinter::print(std::string_view bytes) {
  HoldSigpipe hold;
  return device_.empty() ? to_spooler(bytes) : to_device(bytes);
}

std::string SystemPrinter::to_device(std::string_view bytes) {
  // A missing file is made, but a missing device is reported: a plain file left under /dev
  // would swallow every card. Opened without waiting, so that a pipe nobody reads refuses at
  // once instead of hanging the program; the writes then wait as usual.
  const int create = device_.rfind("/dev/", 0) == 0 ? 0 : O_CREAT;
  int fd = ::open(device_.c_str(), O_WRONLY | O_APPEND | create | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return device_ + ": " + std::strerror(errno);
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    std::string e = device_ + ": " + std::strerror(errno);
    ::close(fd);
    return e;
  }
  // Line by line, unbuffered, as a printer port takes it.
  bool ok = true;
  while (ok && !bytes.empty()) {
    std::size_t nl = bytes.find('\n');
    std::size_t n = nl == std::string_view::npos ? bytes.size() : nl + 1;
    ok = write_all(fd, bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
  std::string e = ok ? std::string() : device_ + ": " + std::strerror(errno);
  if (::close(fd) != 0 && e.empty()) e = device_ + ": " + std::strerror(errno);
  return e;
}

std::string SystemPrinter::to_spooler(std::string_view bytes) {
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return std::strerror(errno);
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return std::strerror(errno);
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The program ignores some signals for itself; the spooler client gets them back.
  sigset_t dflt;
  sigemptyset(&dflt);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTERM}) sigaddset(&dflt, sig);
  posix_spawnattr_setsigdefault(&attr, &dflt);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string lp = lp_;
  char arg_s[] = "-s", arg_o[] = "-o", arg_raw[] = "raw";
  char* argv[] = {lp.data(), arg_s, arg_o, arg_raw, nullptr};
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, lp.c_str(), &fa, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  ::close(in[0]);
  ::close(err[1]);
  if (rc != 0) {
    ::close(in[1]);
    ::close(err[0]);
    return rc == ENOENT ? "no print spooler is installed (" + lp_ + " was not found)"
                        : lp_ + ": " + std::strerror(rc);
  }
  bool sent = write_all(in[1], bytes);
  ::close(in[1]);
  // A spooler client that hangs must not hold the program: it gets a deadline, then is stopped.
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  auto ms_left = [&] {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
  };
  std::string said;
  char buf[512];
  for (;;) {
    pollfd pfd{err[0], POLLIN, 0};
    int ready = ::poll(&pfd, 1, ms_left());
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = ::read(err[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (said.size() < 4096) said.append(buf, static_cast<std::size_t>(n));
  }
  ::close(err[0]);
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (ms_left() == 0) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return lp_ + " did not finish in time; the card was not printed";
    }
    ::poll(nullptr, 0, 20);
  }
  const bool exited = WIFEXITED(status);
  if (exited && WEXITSTATUS(status) == 0 && sent) return {};
  if (std::string line = first_line(said); !line.empty()) return line;
  if (exited && WEXITSTATUS(status) == 0) return lp_ + " did not take the whole card";
  if (exited) return lp_ + " failed with status " + std::to_string(WEXITSTATUS(status));
  return lp_ + " was stopped by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace velk
