#include "platform/print_wait.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace velk {

PrintWait::PrintWait(std::chrono::milliseconds patience, const std::function<bool()>& interrupted, int wake_fd)
    : deadline_(std::chrono::steady_clock::now() + patience), interrupted_(interrupted), wake_fd_(wake_fd) {}

PrintWait::End PrintWait::poll(pollfd* fds, nfds_t n) {
  if (interrupted_ && interrupted_()) return End::kInterrupted;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
  if (left.count() <= 0) return End::kTimedOut;
  std::vector<pollfd> all(fds, fds + n);
  if (wake_fd_ >= 0) all.push_back({wake_fd_, POLLIN, 0});
  const int rc = ::poll(all.data(), all.size(), static_cast<int>(std::min(left, kSlice).count()));
  if (rc < 0 && errno != EINTR) return End::kGoOn;
  for (nfds_t k = 0; k < n; ++k) fds[k].revents = rc > 0 ? all[k].revents : 0;
  if (interrupted_ && interrupted_()) return End::kInterrupted;
  // The program's wake descriptor is the stop descriptor, and a stop also makes `interrupted`
  // true, so this is reached only for a caller whose descriptor is readable while `interrupted`
  // says no. Watched again, it would end every poll at once: from here on the slices alone
  // keep watch.
  if (rc > 0 && wake_fd_ >= 0 && all.back().revents != 0) wake_fd_ = -1;
  return End::kGoOn;
}

}  // namespace velk
