#pragma once

namespace velk {

// While a SignalCatcher lives, SIGTERM, SIGHUP and SIGINT ask the program to stop, by the same
// path as quitting, and SIGWINCH says the window changed size. Only one exists at a time; its
// destructor puts back the handlers it found. Safe against signals at any moment.
class SignalCatcher {
 public:
  SignalCatcher();
  ~SignalCatcher();
  SignalCatcher(const SignalCatcher&) = delete;
  SignalCatcher& operator=(const SignalCatcher&) = delete;

  // Readable after a SIGWINCH; take_resize() empties it again.
  int resize_fd() const;
  // True once for each burst of SIGWINCH since the last call.
  bool take_resize();
};

// For any code of the program, the printer's among them: whether a stopping signal has arrived
// while a SignalCatcher lives. It stays true from then on.
bool stop_requested();

// A descriptor that becomes readable when a stopping signal arrives and then stays readable, for
// poll() beside other descriptors; never read from it. -1 while no SignalCatcher lives.
int stop_fd();

}  // namespace velk
