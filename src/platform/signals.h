#pragma once

#include <termios.h>

#include <string_view>

namespace velk {

// SIGTERM, SIGHUP and SIGINT ask the full-screen program to stop, by the same path as quitting,
// from this call until the process exits: a hang-up that arrives after the terminal has been
// given back, or before it was taken, never ends the program by a signal. Before a
// SignalCatcher exists they end it at once with status 0 (nothing has been changed yet).
void catch_stop_signals();

// While a SignalCatcher lives the stop signals are waited for beside the keys, SIGWINCH says the
// window changed size, SIGTSTP asks the program to give the terminal back and stop, SIGCONT says
// it runs again, and any other signal that would end the program (SIGQUIT, SIGUSR1, SIGSEGV,
// SIGABRT, ...) first restores the terminal as restore_on_signal() recorded, then takes its
// course. A signal the program was started with ignored stays ignored. Only one exists at a
// time; its destructor puts back what it found, except that the stop signals stay caught.
class SignalCatcher {
 public:
  SignalCatcher();
  ~SignalCatcher();
  SignalCatcher(const SignalCatcher&) = delete;
  SignalCatcher& operator=(const SignalCatcher&) = delete;

  // Readable after SIGWINCH, SIGTSTP or SIGCONT; the take_ functions empty it again.
  int wake_fd() const;
  // Each is true once for each burst of its signal since the last call.
  bool take_resize();
  bool take_suspend();
  bool take_continued();

  // Stops the program as SIGTSTP's own action would (or not at all, where the kernel discards
  // it: in a process group no shell controls), and returns once it runs again.
  void stop_now();
};

// For any code of the program, the printer's among them: whether a stopping signal has arrived
// while a SignalCatcher lives. It stays true from then on.
bool stop_requested();

// A descriptor that becomes readable when a stopping signal arrives and then stays readable, for
// poll() beside other descriptors; never read from it. -1 while no SignalCatcher lives.
int stop_fd();

// What gives the terminal back when a signal ends the program: `bye` written to `fd`, then
// `modes` set. Kept where a signal handler reaches it; up to 512 bytes of `bye` are kept.
void restore_on_signal(int fd, const termios& modes, std::string_view bye);
// The terminal has been given back: a signal has nothing more to restore.
void nothing_to_restore();

}  // namespace velk
