#include "platform/system_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "base/unique_fd.h"
#include "platform/print_wait.h"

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

// What the client said so far, kept up to 4 KiB; false once it has closed its end.
bool take_said(int fd, std::string& said) {
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) return false;
    if (said.size() < 4096) said.append(buf, static_cast<std::size_t>(n));
  }
}

constexpr const char* kInterrupted = "printing was interrupted";

// A test seam, not a setting: the tests of the real program give it a patience of their own,
// so that waiting one out takes no five seconds, or so that only a signal can end a print in
// time. Whole milliseconds, 1 to an hour; anything else is ignored.
std::chrono::milliseconds tests_patience() {
  const char* text = std::getenv("VELK_TEST_PRINT_PATIENCE_MS");
  if (!text || !*text || std::strlen(text) > 7) return SystemPrinter::kPatience;
  long ms = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return SystemPrinter::kPatience;
    ms = ms * 10 + (*c - '0');
  }
  if (ms < 1 || ms > 3600000) return SystemPrinter::kPatience;
  return std::chrono::milliseconds(ms);
}

// Starts `lp -s -o raw` without a shell, `input` its standard input and `errors` its standard
// error: posix_spawnp's result, 0 when it started.
int start_client(const std::string& lp, int input, int errors, pid_t& pid) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, input, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, errors, 2);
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
  // A group of its own, so that whatever the client starts can be stopped with it.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::string name = lp;
  char arg_s[] = "-s", arg_o[] = "-o", arg_raw[] = "raw";
  char* argv[] = {name.data(), arg_s, arg_o, arg_raw, nullptr};
  const int rc = ::posix_spawnp(&pid, name.c_str(), &fa, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  return rc;
}

// A spooler client that runs: its input until the card is sent or it stops reading, its error
// output until it closes it.
struct Client {
  pid_t pid = 0;
  UniqueFd to, from;
  UniqueFd ended;  // readable once it has ended, where the kernel offers that
  std::string said;
  bool sent = true;
};

// Feeds the client the card and hears what it says until it ends, or until the wait gives up:
// then why, else empty. The client is left unreaped.
std::string attend(Client& c, std::string_view bytes, PrintWait& wait, const std::string& lp) {
  std::string given_up;
  if (bytes.empty()) c.to.reset();
  for (;;) {
    // Seen ended but not reaped: until it is, its number and its group's stay its own.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == c.pid)
      break;
    pollfd fds[3];
    nfds_t n = 0;
    if (c.to) fds[n++] = {c.to.get(), POLLOUT, 0};
    if (c.from) fds[n++] = {c.from.get(), POLLIN, 0};
    if (c.ended) fds[n++] = {c.ended.get(), POLLIN, 0};
    const PrintWait::End end = wait.poll(fds, n);
    if (end != PrintWait::End::kGoOn) {
      given_up = end == PrintWait::End::kTimedOut ? lp + " did not finish in time; the card was not printed"
                                                  : std::string(kInterrupted);
      break;
    }
    if (c.to) {
      const ssize_t w = ::write(c.to.get(), bytes.data(), bytes.size());
      if (w > 0) bytes.remove_prefix(static_cast<std::size_t>(w));
      if (w < 0 && errno != EAGAIN && errno != EINTR) c.sent = false;  // it stopped reading
      if (bytes.empty() || !c.sent) c.to.reset();
    }
    if (c.from && !take_said(c.from.get(), c.said)) c.from.reset();
  }
  if (c.to) {
    c.sent = c.sent && bytes.empty();
    c.to.reset();
  }
  if (c.from) {
    take_said(c.from.get(), c.said);
    c.from.reset();
  }
  return given_up;
}

// What the client's end says of the print: empty when it took the whole card.
std::string verdict(int status, bool sent, const std::string& said, const std::string& lp) {
  const bool exited = WIFEXITED(status);
  if (exited && WEXITSTATUS(status) == 0 && sent) return {};
  if (std::string line = first_line(said); !line.empty()) return line;
  if (exited && WEXITSTATUS(status) == 0) return lp + " did not take the whole card";
  if (exited) return lp + " failed with status " + std::to_string(WEXITSTATUS(status));
  return lp + " was stopped by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace

SystemPrinter SystemPrinter::from_environment() {
  const char* dev = std::getenv("VELK_PRINTER");
  return SystemPrinter(dev ? dev : "", "lp", tests_patience());
}

std::string SystemPrinter::print(std::string_view bytes) {
  HoldSigpipe hold;
  return device_.empty() ? to_spooler(bytes) : to_device(bytes);
}

std::string SystemPrinter::to_device(std::string_view bytes) {
  // A missing file is made, but a missing device is reported: a plain file left under /dev
  // would swallow every card. Opened and written without waiting, so that a pipe nobody reads
  // refuses at once and a reader that stalls is waited for only as long as the patience.
  const int create = device_.rfind("/dev/", 0) == 0 ? 0 : O_CREAT;
  UniqueFd device(::open(device_.c_str(), O_WRONLY | O_APPEND | create | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!device) return device_ + ": " + std::strerror(errno);
  const int fd = device.get();
  PrintWait wait(patience_, interrupted_, wake_fd_);
  std::string e;
  bool said_ready = false;  // the last poll said the device would take more
  while (e.empty() && !bytes.empty()) {
    // Line by line, unbuffered, as a printer port takes it.
    const std::size_t nl = bytes.find('\n');
    const std::size_t line = nl == std::string_view::npos ? bytes.size() : nl + 1;
    const ssize_t n = ::write(fd, bytes.data(), line);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      said_ready = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A driver that cannot be polled (the parallel port's) says ready at once and refuses
      // again: then the wait is a slice of its own, not a spin.
      pollfd p{fd, POLLOUT, 0};
      switch (wait.poll(&p, said_ready ? 0 : 1)) {
        case PrintWait::End::kGoOn: break;
        case PrintWait::End::kTimedOut: e = device_ + " did not take the card in time"; break;
        case PrintWait::End::kInterrupted: e = kInterrupted; break;
      }
      said_ready = (p.revents & POLLOUT) != 0;
      continue;
    }
    if (n == 0) errno = ENOSPC;
    e = device_ + ": " + std::strerror(errno);
  }
  // What a terminal line still holds would make closing it wait.
  if (!e.empty() && ::isatty(fd)) ::tcflush(fd, TCOFLUSH);
  if (!device.close() && e.empty()) e = device_ + ": " + std::strerror(errno);
  return e;
}

std::string SystemPrinter::to_spooler(std::string_view bytes) {
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return std::strerror(errno);
  UniqueFd in_read(in[0]), in_write(in[1]);
  if (::pipe2(err, O_CLOEXEC) != 0) return std::strerror(errno);
  UniqueFd err_read(err[0]), err_write(err[1]);
  Client client;
  const int rc = start_client(lp_, in_read.get(), err_write.get(), client.pid);
  // Those ends are the client's alone.
  in_read.reset();
  err_write.reset();
  if (rc != 0)
    return rc == ENOENT ? "no print spooler is installed (" + lp_ + " was not found)" : lp_ + ": " + std::strerror(rc);
  client.to = std::move(in_write);
  client.from = std::move(err_read);
  ::fcntl(client.to.get(), F_SETFL, O_NONBLOCK);
  ::fcntl(client.from.get(), F_SETFL, O_NONBLOCK);
  // Readable the moment the client ends, where the kernel offers it; the slices do otherwise.
  client.ended.reset(static_cast<int>(::syscall(SYS_pidfd_open, client.pid, 0)));

  PrintWait wait(patience_, interrupted_, wake_fd_);
  const std::string given_up = attend(client, bytes, wait, lp_);
  // The client's whole group goes, so that nothing it started is left running; its leader is
  // not reaped yet, so the group cannot be another's.
  ::kill(-client.pid, SIGKILL);
  int status = 0;
  while (::waitpid(client.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!given_up.empty()) return given_up;
  return verdict(status, client.sent, client.said, lp_);
}

}  // namespace velk
