#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "console/console.h"

namespace velk {

// The real terminal: described by its terminfo entry, it shows the console's cells (the changed
// ones, in one write per screen) and turns the terminal's key sequences into the keyboard's
// bytes. Construction takes the terminal over, or throws std::runtime_error without touching it
// when it cannot be used; finish() or the destructor gives it back as it was.
class TerminalBackend : public Backend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  std::optional<std::uint8_t> read_byte() override;
  void present(const Screen& s) override;

  // Leaves the program's screen, restores the terminal and shows the text of `last` (its
  // non-blank rows, from the top) on the cleared normal screen.
  void finish(const Screen& last);

 private:
  struct State;
  std::unique_ptr<State> st_;
};

}  // namespace velk
