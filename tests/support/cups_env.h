#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/printer.h"
#include "console/screen.h"
#include "support/program.h"
#include "support/scoped_env.h"

namespace velk::test {

// A CUPS scheduler of the test's own, set up by `script` (scripts/cups-test-env.sh) in a scratch
// directory, with one queue that writes every job to a file. Stopped by its process id when
// destroyed.
class CupsServer {
 public:
  enum class Start { kRunning, kUnavailable, kFailed };
  // kUnavailable: CUPS cannot be installed or started here; kFailed: the set-up itself broke.
  // Either way `why` says what happened.
  Start start(const std::string& script, std::string& why);
  void stop();
  ~CupsServer() { stop(); }

  const std::string& server() const { return server_; }  // for CUPS_SERVER
  const std::string& queue() const { return queue_; }
  const std::string& output() const { return output_; }  // what the queue's device received
  const std::string& dir() const { return dir_.path(); }

  // The device's bytes once they equal `expected`, or whatever stands there when the spooler
  // has not delivered within a few seconds.
  std::string delivered(std::string_view expected) const;

 private:
  TempDir dir_;
  int pid_ = 0;
  std::string server_, queue_, output_;
};

// The whole program, run from start-up in `dir` (which holds its files) with this printer.
// Returns the screen as it stood at the last key wait.
Screen run_with_printer(const std::string& dir, Printer& printer, std::string_view keys);

}  // namespace velk::test
