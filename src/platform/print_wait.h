#pragma once

#include <poll.h>

#include <chrono>
#include <functional>

namespace velk {

// The waits of one print: all of them together bounded by one deadline, and each cut into
// slices short enough that a signal to end the program is acted on at once.
class PrintWait {
 public:
  static constexpr std::chrono::milliseconds kSlice{50};

  // `interrupted` may be empty; `wake_fd` is -1 or a descriptor that becomes readable when a
  // signal arrives.
  PrintWait(std::chrono::milliseconds patience, const std::function<bool()>& interrupted, int wake_fd);

  enum class End { kGoOn, kTimedOut, kInterrupted };
  // Polls `fds` for at most one slice. kGoOn once one of them is ready or the slice has passed.
  End poll(pollfd* fds, nfds_t n);

 private:
  std::chrono::steady_clock::time_point deadline_;
  const std::function<bool()>& interrupted_;
  int wake_fd_;
};

}  // namespace velk
