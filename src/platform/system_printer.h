#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "console/printer.h"

namespace velk {

// The card on paper: appended to the device or file named by VELK_PRINTER when it is set (a
// missing file is made, a missing /dev/ device is not), otherwise to the system's default
// printer through the spooler's client, `lp -s -o raw`, fed on its input. Neither path goes
// through a shell, and a reader that goes away gives a reason instead of a SIGPIPE.
class SystemPrinter : public Printer {
 public:
  // `device` empty: the spooler. `lp` is the spooler client's name, looked up on PATH.
  // `patience`: how long the spooler client may take before it is stopped and the card reported
  // as not printed.
  explicit SystemPrinter(std::string device, std::string lp = "lp",
                         std::chrono::milliseconds patience = std::chrono::seconds(30))
      : device_(std::move(device)), lp_(std::move(lp)), patience_(patience) {}
  static SystemPrinter from_environment();

  std::string print(std::string_view bytes) override;

 private:
  std::string to_device(std::string_view bytes);
  std::string to_spooler(std::string_view bytes);

  std::string device_;
  std::string lp_;
  std::chrono::milliseconds patience_;
};

}  // namespace velk
