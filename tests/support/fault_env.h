#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer.h"
#include "console/screen.h"
#include "store/files.h"
#include "support/program.h"

namespace velk::test {

// The store's file layer on a disk with no room left: while `full`, a write stops after `room`
// bytes with ENOSPC, as write(2) does when the disk fills up under it.
class FullDiskFiles : public Files {
 public:
  using Files::Files;
  bool full = true;
  std::size_t room = 100;

 protected:
  bool write_all(int fd, std::string_view bytes) override;
};

// Runs `body` in a forked child in which a tmpfs of `bytes` bytes is mounted over `dir`, in a
// mount namespace of the child's own (so nothing outside sees it and it goes with the child).
// Returns what `body` returned, or nullopt with `why` set when this machine does not let the
// test mount (no privilege, no namespaces).
std::optional<std::string> with_small_tmpfs(const std::string& dir, std::size_t bytes,
                                            const std::function<std::string()>& body, std::string& why);

// Writes a file into `dir` until the file system refuses for lack of room. Returns its path.
std::string fill_up(const std::string& dir);

// What may stand in a file's place that is not a regular file, and how to make one there.
struct NotAFile {
  const char* what;
  std::function<bool(const std::string& at)> make;  // false: it cannot be made here
};
// A FIFO, a character device of the test's own (never the system's /dev/null: nodes can be made
// only with the right to, as root in CI) and a directory.
extern const NotAFile kNotFiles[3];

// Ends the test process if it is still running after `seconds`: a hang becomes a failure.
class HangGuard {
 public:
  explicit HangGuard(unsigned seconds);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace velk::test
