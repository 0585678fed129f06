#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace velk {

// What the console needs from the outside: the keyboard's bytes and a place to show the screen.
class Backend {
 public:
  virtual ~Backend() = default;
  // The next keyboard byte (0 then a scan code for an extended key); blocks until one arrives.
  // nullopt once input has ended for good.
  virtual std::optional<std::uint8_t> read_byte() = 0;
  // Called when the program is about to wait for a key: the screen as it stands now.
  virtual void present(const Screen&) {}
};

// The 80x25 console the system was made for. Standard output and direct console writes are the
// same thing here: both go through write() at the one cursor.
class Console {
 public:
  // The longest line a word or line read keeps; further typed characters are not taken.
  static constexpr std::size_t kMaxLine = 127;

  explicit Console(Backend& backend) : backend_(backend) {}

  void clear();
  void move_cursor(int row, int col);
  // Writes at the cursor: wraps after column 79, scrolls past row 24. CR and LF as on the console.
  void write(std::string_view bytes);
  void put(std::uint8_t byte);

  // A key without echo: a character code, or 128 plus the scan code of an extended key.
  // kEndOfInput once input has ended, or from Ctrl-C on: either way the program ends.
  int16_t get_key();

  // The next blank-delimited word, typed with echo; the rest of its line stays pending.
  // nullopt once input has ended, or when Ctrl-C is typed: either way the program ends.
  std::optional<std::string> read_word();
  // A whole line with echo, blanks included, without its line end.
  std::optional<std::string> read_line();

  const Screen& screen() const { return screen_; }

 private:
  std::optional<std::uint8_t> next_byte();
  void newline();
  void back_one();
  // Reads one line with echo into pending_; false at end of input or at Ctrl-C.
  bool type_line();

  Backend& backend_;
  Screen screen_;
  std::string pending_;  // typed but not yet taken, line end included
  bool ended_ = false;
};

}  // namespace velk
