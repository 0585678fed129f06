/*
 * Turns asynchronous signals into flags and readable pipes that ordinary code can check or poll.
 * The constructor opens both pipes before installing the handler, and the destructor restores the
 * old handlers before closing them. In between, the handler sets a flag and then writes one byte
 * to wake whoever polls.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace velk {
namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_resized = 0;
// Write ends for the handler; the read ends are what poll() waits on. A stop is never drained,
// so that every waiter sees it, however many there are and whenever they look.
volatile int g_stop_write = -1;
volatile int g_resize_write = -1;
int g_stop_read = -1;
int g_resize_read = -1;

void on_signal(int sig) {
  // write() may change errno, which the interrupted code may be about to read.
  int saved = errno;
  int fd;
  if (sig == SIGWINCH) {
    g_resized = 1;
    fd = g_resize_write;
  } else {
    g_stop = 1;
    fd = g_stop_write;
  }
  if (fd >= 0) {
    char c = 0;
    ssize_t n = ::write(fd, &c, 1);
    (void)n;  // a full pipe is readable already
  }
  errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGWINCH};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_old[kSignalCount];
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

}  // namespace

SignalCatcher::SignalCatcher() {
  if (g_installed) throw std::logic_error("signals are caught already");
  int stop[2], resize[2];
  // Non-blocking, so that a full pipe cannot stall the handler and take_resize() can read until
  // nothing is left.
  if (::pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
  if (::pipe2(resize, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(stop[0]);
    ::close(stop[1]);
    throw std::runtime_error("pipe2 failed");
  }
  g_stop = 0;
  g_resized = 0;
  g_stop_read = stop[0];
  g_stop_write = stop[1];
  g_resize_read = resize[0];
  g_resize_write = resize[1];
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // Each caught signal holds back the others while the handler runs, so it is not interrupted by
  // itself.
  for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
  sa.sa_flags = SA_RESTART;
  for (int k = 0; k < kSignalCount; ++k) ::sigaction(kSignals[k], &sa, &g_old[k]);
  g_installed = true;
}

SignalCatcher::~SignalCatcher() {
  for (int k = 0; k < kSignalCount; ++k) ::sigaction(kSignals[k], &g_old[k], nullptr);
  g_installed = false;
  close_pipe(g_stop_read, g_stop_write);
  close_pipe(g_resize_read, g_resize_write);
}

int SignalCatcher::resize_fd() const { return g_resize_read; }

bool SignalCatcher::take_resize() {
  char sink[64];
  // Emptied before the flag is cleared: a signal arriving in between leaves a byte behind, which
  // costs a spare wake-up rather than losing one.
  while (::read(g_resize_read, sink, sizeof sink) > 0) {
  }
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool stop_requested() { return g_installed && g_stop; }

int stop_fd() { return g_installed ? g_stop_read : -1; }

}  // namespace velk
