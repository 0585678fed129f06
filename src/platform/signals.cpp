#include "platform/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "base/unique_fd.h"

namespace velk {
namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_continued = 0;
// Set once a SignalCatcher has been made: from then on a stop is the program's to carry out.
volatile std::sig_atomic_t g_taken = 0;
// Write ends for the handlers; the read ends are what poll() waits on. A stop is never drained,
// so that every waiter sees it, however many there are and whenever they look.
volatile int g_stop_write = -1;
volatile int g_wake_write = -1;
int g_stop_read = -1;
int g_wake_read = -1;

// What a signal handler writes and sets to give the terminal back; changed only with every
// signal blocked, so a handler never sees it half made.
volatile std::sig_atomic_t g_restore_armed = 0;
int g_restore_fd = -1;
termios g_restore_modes{};
char g_bye[512];
std::size_t g_bye_size = 0;

void write_fd(int fd) {
  if (fd < 0) return;
  char c = 0;
  ssize_t n = ::write(fd, &c, 1);
  (void)n;  // a full pipe is readable already
}

void on_stop(int) {
  int saved = errno;
  g_stop = 1;
  if (g_stop_write >= 0)
    write_fd(g_stop_write);
  else if (!g_taken)
    ::_exit(0);  // the terminal has not been touched, and nothing is stored before it is
  errno = saved;
}

void on_wake(int sig) {
  int saved = errno;
  if (sig == SIGWINCH) g_resized = 1;
  if (sig == SIGTSTP) g_suspend = 1;
  if (sig == SIGCONT) g_continued = 1;
  write_fd(g_wake_write);
  errno = saved;
}

void restore_from_handler() {
  if (!g_restore_armed) return;
  g_restore_armed = 0;
  const char* p = g_bye;
  std::size_t left = g_bye_size;
  while (left > 0) {
    ssize_t n = ::write(g_restore_fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::tcsetattr(g_restore_fd, TCSANOW, &g_restore_modes);
}

struct sigaction g_fatal_old[NSIG];
bool g_fatal_caught[NSIG];

// The terminal first, then whatever the signal would have done without the program's handler:
// blocked while this runs, it is taken the moment the handler returns (a fault, by doing
// again what faulted).
void on_fatal(int sig) {
  int saved = errno;
  restore_from_handler();
  ::sigaction(sig, &g_fatal_old[sig], nullptr);
  ::raise(sig);
  errno = saved;
}

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kWakeSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction g_wake_old[3];
bool g_stop_caught = false;

// Every signal whose own action ends the program, besides the stop signals; SIGKILL cannot be
// caught, and SIGPIPE the program ignores.
bool ends_the_program(int sig) {
  switch (sig) {
    case SIGQUIT:
    case SIGILL:
    case SIGTRAP:
    case SIGABRT:
    case SIGBUS:
    case SIGFPE:
    case SIGUSR1:
    case SIGSEGV:
    case SIGUSR2:
    case SIGPIPE:
    case SIGALRM:
    case SIGSTKFLT:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGVTALRM:
    case SIGPROF:
    case SIGIO:
    case SIGPWR:
    case SIGSYS: return true;
    default: return sig >= SIGRTMIN && sig <= SIGRTMAX;
  }
}

// For a fault from a stack that has run out, the handler needs a stack of its own.
alignas(16) char g_fault_stack[64 * 1024];
bool g_own_fault_stack = false;

bool g_installed = false;

void close_pipe(int& r, volatile int& w) {
  int wfd = w;
  // Cleared before the close, so a signal landing in between cannot write to a closed or reused
  // descriptor.
  w = -1;
  if (wfd >= 0) ::close(wfd);
  if (r >= 0) ::close(r);
  r = -1;
}

class AllBlocked {
 public:
  AllBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~AllBlocked() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

void catch_stop_signals() {
  if (g_stop_caught) return;
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  for (int sig : kStopSignals) sigaddset(&sa.sa_mask, sig);
  sa.sa_flags = SA_RESTART;
  for (int sig : kStopSignals) ::sigaction(sig, &sa, nullptr);
  g_stop_caught = true;
}

SignalCatcher::SignalCatcher() {
  if (g_installed) throw std::logic_error("signals are caught already");
  int stop[2], wake[2];
  if (::pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
  UniqueFd stop_read(stop[0]), stop_write(stop[1]);
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
  {
    AllBlocked blocked;
    g_resized = 0;
    g_suspend = 0;
    g_continued = 0;
    // From here the handlers' globals hold them, and the destructor closes them.
    g_stop_read = stop_read.release();
    g_stop_write = stop_write.release();
    g_wake_read = wake[0];
    g_wake_write = wake[1];
    g_taken = 1;
    // A stop that came before the catcher is not lost.
    if (g_stop) write_fd(g_stop_write);
  }
  catch_stop_signals();

  struct sigaction sa {};
  sa.sa_handler = on_wake;
  sigemptyset(&sa.sa_mask);
  for (int sig : kWakeSignals) sigaddset(&sa.sa_mask, sig);
  sa.sa_flags = SA_RESTART;
  for (int k = 0; k < 3; ++k) {
    ::sigaction(kWakeSignals[k], nullptr, &g_wake_old[k]);
    // Started with job control's stop ignored (by a shell without job control), it stays so.
    if (kWakeSignals[k] == SIGTSTP && g_wake_old[k].sa_handler == SIG_IGN) continue;
    ::sigaction(kWakeSignals[k], &sa, nullptr);
  }

  stack_t old_stack{};
  if (::sigaltstack(nullptr, &old_stack) == 0 && (old_stack.ss_flags & SS_DISABLE)) {
    stack_t st{};
    st.ss_sp = g_fault_stack;
    st.ss_size = sizeof g_fault_stack;
    g_own_fault_stack = ::sigaltstack(&st, nullptr) == 0;
  }
  struct sigaction fatal {};
  fatal.sa_handler = on_fatal;
  sigfillset(&fatal.sa_mask);
  fatal.sa_flags = SA_ONSTACK;
  for (int sig = 1; sig < NSIG; ++sig) {
    g_fatal_caught[sig] = false;
    if (!ends_the_program(sig)) continue;
    if (::sigaction(sig, nullptr, &g_fatal_old[sig]) != 0 || g_fatal_old[sig].sa_handler == SIG_IGN) continue;
    g_fatal_caught[sig] = ::sigaction(sig, &fatal, nullptr) == 0;
  }
  g_installed = true;
}

SignalCatcher::~SignalCatcher() {
  for (int sig = 1; sig < NSIG; ++sig)
    if (g_fatal_caught[sig]) ::sigaction(sig, &g_fatal_old[sig], nullptr);
  for (int k = 0; k < 3; ++k) ::sigaction(kWakeSignals[k], &g_wake_old[k], nullptr);
  if (g_own_fault_stack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    g_own_fault_stack = false;
  }
  g_installed = false;
  AllBlocked blocked;
  close_pipe(g_stop_read, g_stop_write);
  close_pipe(g_wake_read, g_wake_write);
}

int SignalCatcher::wake_fd() const { return g_wake_read; }

namespace {

void drain_wake() {
  char sink[64];
  while (::read(g_wake_read, sink, sizeof sink) > 0) {
  }
}

bool take(volatile std::sig_atomic_t& flag) {
  drain_wake();
  if (!flag) return false;
  flag = 0;
  return true;
}

}  // namespace

bool SignalCatcher::take_resize() { return take(g_resized); }
bool SignalCatcher::take_suspend() { return take(g_suspend); }
bool SignalCatcher::take_continued() { return take(g_continued); }

void SignalCatcher::stop_now() {
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &mine, nullptr);
}

bool stop_requested() { return g_installed && g_stop; }

int stop_fd() { return g_installed ? g_stop_read : -1; }

void restore_on_signal(int fd, const termios& modes, std::string_view bye) {
  AllBlocked blocked;
  g_restore_fd = fd;
  g_restore_modes = modes;
  g_bye_size = std::min(bye.size(), sizeof g_bye);
  std::memcpy(g_bye, bye.data(), g_bye_size);
  g_restore_armed = 1;
}

void nothing_to_restore() {
  AllBlocked blocked;
  g_restore_armed = 0;
}

}  // namespace velk
