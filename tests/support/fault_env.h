#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/printer.h"
#include "console/screen.h"
#include "store/files.h"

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

// The whole program run headless on `files` from a key script (see key_bytes). `at_wait` sees
// the screen each time the program is about to read a key, so a test can change the world
// in the middle of a run.
struct Finished {
  Screen last_wait;  // as it stood when the keys ran out
  Screen final;      // after the program ended
  int status = -1;
};
Finished run_program(Files& files, Printer& printer, std::string_view script,
                     const std::function<void(const Screen&)>& at_wait = {});

// Runs `body` in a forked child in which a tmpfs of `bytes` bytes is mounted over `dir`, in a
// mount namespace of the child's own (so nothing outside sees it and it goes with the child).
// Returns what `body` returned, or nullopt with `why` set when this machine does not let the
// test mount (no privilege, no namespaces).
std::optional<std::string> with_small_tmpfs(const std::string& dir, std::size_t bytes,
                                            const std::function<std::string()>& body, std::string& why);

// Writes a file into `dir` until the file system refuses for lack of room. Returns its path.
std::string fill_up(const std::string& dir);

// Ends the test process if it is still running after `seconds`: a hang becomes a failure.
class HangGuard {
 public:
  explicit HangGuard(unsigned seconds);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace velk::test
