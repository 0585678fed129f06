#include "least_bytes.h"

#include <string>

namespace bench {
namespace {

int utf8_len(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

int cup_len(int r, int c) {  // ESC [ row ; col H
  return 4 + static_cast<int>(std::to_string(r + 1).size() + std::to_string(c + 1).size());
}

constexpr std::size_t kEraseLine = 3;  // ESC [ K

}  // namespace

std::size_t least_bytes(const Picture& from, const Picture& to) {
  std::size_t n = 0;
  int cr = from.row, cc = from.col;
  for (int r = 0; r < kRows; ++r) {
    int blank_from = kCols;
    while (blank_from > 0 && to.at(r, blank_from - 1) == U' ') --blank_from;
    // The changed runs in columns [c, end), written cell by cell from the cursor at (row, col).
    auto runs = [&](int c, int end, int& row, int& col) {
      std::size_t bytes = 0;
      while (c < end) {
        if (from.at(r, c) == to.at(r, c)) {
          ++c;
          continue;
        }
        if (row != r || col != c) bytes += static_cast<std::size_t>(cup_len(r, c));
        for (; c < end && from.at(r, c) != to.at(r, c); ++c) bytes += static_cast<std::size_t>(utf8_len(to.at(r, c)));
        row = r;
        col = c < kCols ? c : -1;  // after the last column the cursor's place is the terminal's own
      }
      return bytes;
    };
    // Up to the blank tail cell by cell; the tail either way, whichever is shorter.
    int row = cr, col = cc;
    std::size_t head = runs(0, blank_from, row, col);
    int first = blank_from;
    while (first < kCols && from.at(r, first) == to.at(r, first)) ++first;
    if (first == kCols) {
      n += head;
      cr = row;
      cc = col;
      continue;
    }
    int wr = row, wc = col;
    std::size_t written = runs(first, kCols, wr, wc);
    std::size_t erased = kEraseLine + (row != r || col != first ? static_cast<std::size_t>(cup_len(r, first)) : 0);
    if (erased < written) {
      n += head + erased;
      cr = r;
      cc = first;
    } else {
      n += head + written;
      cr = wr;
      cc = wc;
    }
  }
  if (cr != to.row || cc != to.col) n += static_cast<std::size_t>(cup_len(to.row, to.col));
  return n;
}

}  // namespace bench
