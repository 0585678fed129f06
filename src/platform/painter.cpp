#include "platform/painter.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace velk {

Painter::Painter(PaintCaps caps) : caps_(std::move(caps)) {
  // Codes in the order of their glyphs, so that alike glyphs stand together. A glyph is at most
  // a few bytes: packed with its set into one number, it sorts fast.
  std::array<std::pair<std::uint64_t, std::uint8_t>, 256> order;
  for (int code = 0; code < 256; ++code) {
    const Glyph& g = caps_.glyphs[code];
    std::uint64_t key = g.line_drawing ? 1 : 0;
    for (std::size_t k = 0; k < g.bytes.size() && k < 7; ++k)
      key |= std::uint64_t{static_cast<unsigned char>(g.bytes[k])} << (8 * k + 8);
    // Longer glyphs than that are told apart by their code alone.
    if (g.bytes.size() > 7) key = ~std::uint64_t{0} - static_cast<std::uint64_t>(code);
    order[code] = {key, static_cast<std::uint8_t>(code)};
  }
  std::sort(order.begin(), order.end());
  for (int k = 0; k < 256; ++k)
    id_[order[k].second] =
        k > 0 && order[k].first == order[k - 1].first ? id_[order[k - 1].second] : static_cast<Id>(order[k].second);
  blank_ = id_[' '];
}

void Painter::go(std::string& out, int r, int c) {
  if (row_ == r && col_ == c) return;
  caps_.move(out, r, c);
  row_ = r;
  col_ = c;
}

void Painter::put(std::string& out, std::uint8_t code) {
  const Glyph& g = caps_.glyphs[code];
  if (g.line_drawing != in_line_drawing_) {
    out += g.line_drawing ? caps_.line_drawing_on : caps_.line_drawing_off;
    in_line_drawing_ = g.line_drawing;
  }
  out += g.bytes;
  // After the last column the cursor waits to wrap, or stays; only addressing says where it is.
  if (col_ >= 0) col_ = col_ + 1 < kCols ? col_ + 1 : -1;
}

void Painter::end_line_drawing(std::string& out) {
  if (!in_line_drawing_) return;
  out += caps_.line_drawing_off;
  in_line_drawing_ = false;
}

// The bottom-right cell on a terminal that scrolls once it is written: with the margins off for
// that one cell, or written one cell early and pushed into place by inserting its neighbour.
// Without either way it stays as it is.
void Painter::put_corner(std::string& out, const Screen& want) {
  const int r = kRows - 1, c = kCols - 1;
  if (!caps_.margins_off.empty() && !caps_.margins_on.empty()) {
    go(out, r, c);
    out += caps_.margins_off;
    put(out, want.cells[r][c]);
    out += caps_.margins_on;
  } else if (!caps_.insert_char.empty() || (!caps_.insert_on.empty() && !caps_.insert_off.empty())) {
    go(out, r, c - 1);
    put(out, want.cells[r][c]);
    row_ = col_ = -1;
    go(out, r, c - 1);
    if (!caps_.insert_char.empty()) {
      out += caps_.insert_char;
      put(out, want.cells[r][c - 1]);
    } else {
      out += caps_.insert_on;
      put(out, want.cells[r][c - 1]);
      out += caps_.insert_off;
    }
  }
  row_ = col_ = -1;
}

void Painter::show_cursor(std::string& out) {
  if (!cursor_hidden_) return;
  out += caps_.cursor_shown;
  cursor_hidden_ = false;
}

bool Painter::same(const Screen& want, int r, int c) const { return id_[want.cells[r][c]] == shown_at(r, c); }

bool Painter::blank_in(const Screen& want, int r, int c) const { return id_[want.cells[r][c]] == blank_; }

int Painter::blank_from_row(const Screen& want) const {
  int r = kRows;
  for (; r > 0; --r) {
    bool blank = true;
    for (int c = 0; c < kCols && blank; ++c) blank = blank_in(want, r - 1, c);
    if (!blank) break;
  }
  return r;
}

Painter::Erased Painter::erase_rest(const Screen& want, int r, int c, int blank_below, std::string& out) {
  std::size_t cells = 0;
  for (int k = c; k < kCols; ++k) cells += !same(want, r, k);
  const bool to_end = r + 1 >= blank_below && !caps_.erase_down.empty();
  for (int rr = r + 1; to_end && rr < kRows; ++rr)
    for (int k = 0; k < kCols; ++k) cells += shown_at(rr, k) != blank_;
  const std::string& erase = to_end ? caps_.erase_down : caps_.erase_line;
  if (erase.empty() || cells <= erase.size()) return Erased::kNothing;
  go(out, r, c);
  out += erase;
  return to_end ? Erased::kScreen : Erased::kRow;
}

int Painter::run_end(const Screen& want, int r, int c) const {
  // An unchanged stretch this short is cheaper written again than jumped over.
  constexpr std::size_t kJump = 6;
  int end = c;
  for (int k = c; k < kCols;) {
    if (!same(want, r, k)) {
      end = ++k;
      continue;
    }
    std::size_t gap = 0;
    int g = k;
    for (; g < kCols && same(want, r, g) && gap <= kJump; ++g) gap += caps_.glyphs[want.cells[r][g]].bytes.size();
    if (g == kCols || gap > kJump || same(want, r, g)) break;
    k = g;
  }
  return end;
}

void Painter::write_run(const Screen& want, int r, int c, int end, std::string& out) {
  for (int k = c; k < end; ++k) {
    if (caps_.scrolls_at_corner && r == kRows - 1 && k == kCols - 1) {
      put_corner(out, want);
      continue;
    }
    if (k == c) go(out, r, c);
    put(out, want.cells[r][k]);
  }
}

bool Painter::paint_row(const Screen& want, int r, int blank_below, std::string& out) {
  int blank_from = kCols;
  while (blank_from > 0 && blank_in(want, r, blank_from - 1)) --blank_from;
  for (int c = 0;;) {
    while (c < kCols && same(want, r, c)) ++c;
    if (c == kCols) return false;
    if (c >= blank_from) {
      // The rest of the row, or of the screen, turns blank: erased when that is shorter.
      const Erased erased = erase_rest(want, r, c, blank_below, out);
      if (erased != Erased::kNothing) return erased == Erased::kScreen;
    }
    const int end = run_end(want, r, c);
    write_run(want, r, c, end, out);
    c = end;
  }
}

void Painter::paint(const Screen& want, std::string& out) {
  if (known_ && shown_.cells == want.cells && shown_.row == want.row && shown_.col == want.col) return;
  show_cursor(out);
  if (!known_ && !caps_.clear.empty()) {
    out += caps_.clear;
    row_ = col_ = 0;
    shown_.blank();
    known_ = true;
  }
  // From here on kUnknown only where no clear was possible: every such cell is written.
  const int blank_below = blank_from_row(want);
  for (int r = 0; r < kRows; ++r)
    if (paint_row(want, r, blank_below, out)) break;
  end_line_drawing(out);
  go(out, want.row, want.col);
  shown_ = want;
  known_ = true;
}

void Painter::notice(int rows, int cols, std::string& out) {
  const std::string lines[] = {
      "Please make this window larger.",
      "VELK needs 80 x 25; it is " + std::to_string(cols) + " x " + std::to_string(rows) + ".",
  };
  end_line_drawing(out);
  if (!caps_.clear.empty()) {
    out += caps_.clear;
  } else {
    for (int r = 0; r < rows; ++r) {
      caps_.move(out, r, 0);
      out += caps_.erase_line.empty() ? std::string(cols > 1 ? cols - 1 : 0, ' ') : caps_.erase_line;
    }
  }
  int top = rows / 2 - 1;
  for (int k = 0; k < 2; ++k) {
    std::string text = lines[k];
    // One short of the width, so that nothing is written into the last column.
    if (static_cast<int>(text.size()) > cols - 1) text.resize(cols > 1 ? cols - 1 : 0);
    if (text.empty() || top + k < 0 || top + k >= rows) continue;
    caps_.move(out, top + k, (cols - static_cast<int>(text.size())) / 2);
    out += text;
  }
  if (!cursor_hidden_) out += caps_.cursor_hidden;
  cursor_hidden_ = !caps_.cursor_hidden.empty();
  known_ = false;
  row_ = col_ = -1;
}

}  // namespace velk
