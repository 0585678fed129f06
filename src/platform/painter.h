#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "console/screen.h"

namespace velk {

// How one console code reaches the terminal: bytes in the terminal's character set, sent in its
// line-drawing set when `line_drawing` is set.
struct Glyph {
  std::string bytes = " ";
  bool line_drawing = false;
  bool operator==(const Glyph&) const = default;
};

using GlyphTable = std::array<Glyph, 256>;

// What the painter needs to know of the terminal, taken from its terminfo entry. Empty strings
// are capabilities the terminal does not have.
struct PaintCaps {
  // Appends the cursor addressing for (row, col), counted from 0.
  std::function<void(std::string& out, int row, int col)> move;
  std::string clear;                              // clear: blanks the screen and homes the cursor
  std::string erase_line;                         // el: to the end of the row
  std::string erase_down;                         // ed: to the end of the screen
  std::string cursor_hidden, cursor_shown;        // civis, cnorm
  std::string line_drawing_on, line_drawing_off;  // smacs, rmacs
  // am without xenl: writing the bottom-right cell scrolls the screen. These help around it.
  bool scrolls_at_corner = false;
  std::string margins_off, margins_on;  // rmam, smam
  std::string insert_char;              // ich1
  std::string insert_on, insert_off;    // smir, rmir
  GlyphTable glyphs;
};

// Turns console screens into the bytes that make the terminal show them: only the changed cells,
// with one cursor addressing per run of them, or an erase where that is shorter. No I/O; it
// remembers what it has painted, so it must see every byte of the terminal's screen it sends.
class Painter {
 public:
  explicit Painter(PaintCaps caps);

  // Appends what turns the terminal from the last screen painted into `want`.
  void paint(const Screen& want, std::string& out);
  // Appends the notice that a rows x cols window is too small, on a cleared screen, cursor
  // hidden. The next paint() draws the whole screen.
  void notice(int rows, int cols, std::string& out);
  // The terminal's screen is no longer known (it was resized): the next paint() starts from a
  // cleared screen.
  void forget() { known_ = false; }
  // Appends what shows the cursor again where paint() or notice() hid it.
  void show_cursor(std::string& out);

 private:
  // Glyph ids: two codes that look alike on this terminal share one.
  using Id = std::int16_t;
  static constexpr Id kUnknown = -1;

  Id shown_at(int r, int c) const { return known_ ? id_[shown_.cells[r][c]] : kUnknown; }
  // Whether cell (r, c) of `want` looks as the terminal shows it now; whether it is blank.
  bool same(const Screen& want, int r, int c) const;
  bool blank_in(const Screen& want, int r, int c) const;
  // The first of the rows that are blank in `want` down to the last (kRows: none is).
  int blank_from_row(const Screen& want) const;
  // Paints row `r`; true when that erased the rest of the screen, which ends the paint.
  bool paint_row(const Screen& want, int r, int blank_below, std::string& out);
  enum class Erased { kNothing, kRow, kScreen };
  // From the changed cell (r, c) on, `want`'s row (and, from row `blank_below` on, the screen)
  // is blank: erased where that is shorter than writing the changed cells.
  Erased erase_rest(const Screen& want, int r, int c, int blank_below, std::string& out);
  // Where the run of cells to write from the changed cell (r, c) ends: unchanged stretches
  // short enough are written over rather than jumped.
  int run_end(const Screen& want, int r, int c) const;
  void write_run(const Screen& want, int r, int c, int end, std::string& out);
  void go(std::string& out, int r, int c);
  void put(std::string& out, std::uint8_t code);
  void put_corner(std::string& out, const Screen& want);
  void end_line_drawing(std::string& out);

  PaintCaps caps_;
  std::array<Id, 256> id_{};
  Id blank_ = 0;
  Screen shown_;
  bool known_ = false;          // shown_ is what the terminal holds
  bool cursor_hidden_ = false;  // the painter hid it
  bool in_line_drawing_ = false;
  int row_ = -1, col_ = -1;  // the terminal's cursor; -1: not known
};

}  // namespace velk
