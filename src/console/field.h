#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace velk {

// How a typed field, or a run of them, ended.
enum class Exit { kDone, kMenu, kTerms, kQuit };

// Where a refused word's message goes and what it says.
struct Message {
  int row = -1;  // -1: at the cursor, where the word's Enter left it
  int col = 0;
  std::string text;
};

// One typed field. The reader places the cursor at (row, col), reads a word (or the whole line),
// tests its first character against `escapes` and otherwise asks `parse`; a refused word gets
// its message, then `refused` runs, then `width` cells at (row, col) are blanked, and the field
// is asked again.
struct Field {
  int row = 0, col = 0;
  int width = 0;
  std::string_view escapes{};  // the letters M, G, Q, U in the order they are tested
  bool whole_line = false;
  // True when the word is taken; the parse keeps the value where its field wants it.
  std::function<bool(const std::string&)> parse{};
  // U: whether the last value entered passes the field's check.
  std::function<bool()> use_last{};
  std::function<Message(const std::string&)> message{};
  std::function<void()> refused{};
};

// Asks the field until a word is taken (kDone) or a letter leaves it. Input that ends, or
// Ctrl-C while typing, quits.
Exit read_field(Console& c, const Field& f);

}  // namespace velk
