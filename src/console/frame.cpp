/*
 * Builds the rows of a framed screen, each a border character, 78 inner cells and a border
 * character. Texts are in code page 437, one byte to a cell, so string lengths are widths.
 */
#include "console/frame.h"

#include <algorithm>

namespace velk {

std::string run(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, box::kHorizontal); }

std::string fit(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

namespace {

// Does not check the width: `inner` must already be 78 cells, which the callers get from run or
// fit.
std::string framed(char left, std::string_view inner, char right) {
  std::string row;
  row.reserve(80);
  row += left;
  row += inner;
  row += right;
  return row;
}

}  // namespace

std::string top_border() { return framed(box::kTopLeft, run(78), box::kTopRight); }

std::string top_border(int left, std::string_view title, int right) {
  return framed(box::kTopLeft, fit(run(left) + std::string(title) + run(right), 78), box::kTopRight);
}

std::string content_row(std::string_view text) { return framed(box::kVertical, fit(text, 78), box::kVertical); }

std::string placed_row(std::initializer_list<Placed> texts) {
  std::string inner(78, ' ');
  for (const Placed& t : texts) {
    // Column 0 is the border, so column 1 is inner cell 0. A text at column 70 keeps at most 78 -
    // 69 = 9 characters, and later texts overwrite earlier ones.
    std::size_t at = static_cast<std::size_t>(t.col - 1);
    inner.replace(at, std::min(t.text.size(), 78 - at), t.text.substr(0, 78 - at));
  }
  return content_row(inner);
}

std::string separator() { return framed(box::kSepLeft, run(78), box::kSepRight); }

std::string bottom_border() { return framed(box::kBottomLeft, run(78), box::kBottomRight); }

std::string bottom_border(int left, std::initializer_list<std::string_view> legend, int right) {
  std::string inner = run(left);
  for (auto piece : legend) inner += piece;
  inner += run(right);
  return framed(box::kBottomLeft, fit(inner, 78), box::kBottomRight);
}

std::string typed_field_footer() {
  // The pieces take 42 cells, and with 18 on either side fill the 78 exactly.
  return bottom_border(18, {"  G", " - GOLFING TERMS, ", " M", " - MENU, ", " Q", " - QUIT "}, 18);
}

}  // namespace velk
