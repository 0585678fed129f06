#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "console/printer.h"

namespace velk {

// The card on paper: appended to the device or file named by VELK_PRINTER when it is set (a
// missing file is made, a missing /dev/ device is not), otherwise to the system's default
// printer through the spooler's client, `lp -s -o raw`, fed on its input. Neither path goes
// through a shell, and a reader that goes away gives a reason instead of a SIGPIPE.
//
// A print never holds the program longer than its patience: a device that has not taken the
// card by then, or a spooler client that has not finished, is given up (the client and all it
// started are stopped) and the card reported as not printed.
class SystemPrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kPatience{5000};

  // `device` empty: the spooler. `lp` is the spooler client's name, looked up on PATH.
  explicit SystemPrinter(std::string device, std::string lp = "lp", std::chrono::milliseconds patience = kPatience)
      : device_(std::move(device)), lp_(std::move(lp)), patience_(patience) {}
  // The device from VELK_PRINTER; the patience is kPatience (VELK_TEST_PRINT_PATIENCE_MS, set
  // only by the tests, gives another).
  static SystemPrinter from_environment();

  // While a print waits, `interrupted` is asked at least every 50 ms, and `wake_fd` (unless
  // -1) is watched: readable when a signal has come in. Once `interrupted` answers true the
  // print is given up at once, as when its patience runs out.
  void stop_when(std::function<bool()> interrupted, int wake_fd = -1) {
    interrupted_ = std::move(interrupted);
    wake_fd_ = wake_fd;
  }

  std::string print(std::string_view bytes) override;

 private:
  std::string to_device(std::string_view bytes);
  std::string to_spooler(std::string_view bytes);

  std::string device_;
  std::string lp_;
  std::chrono::milliseconds patience_;
  std::function<bool()> interrupted_;
  int wake_fd_ = -1;
};

}  // namespace velk
