#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velk {

// Code page 437 double-line frame characters.
namespace box {
constexpr char kTopLeft = '\xC9';
constexpr char kHorizontal = '\xCD';
constexpr char kTopRight = '\xBB';
constexpr char kVertical = '\xBA';
constexpr char kSepLeft = '\xCC';
constexpr char kSepRight = '\xB9';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kPointLeft = '\x11';   // ◄
constexpr char kPointRight = '\x10';  // ►
}  // namespace box

// A run of the horizontal frame character.
std::string run(int n);

// Each helper gives one whole 80-cell row. Run lengths are the screens' own data.
std::string top_border();
std::string top_border(int left, std::string_view title, int right);
std::string content_row(std::string_view text);
std::string separator();
std::string bottom_border();
std::string bottom_border(int left, std::initializer_list<std::string_view> legend, int right);

// The footer under a typed field: its letters G, M and Q and what they do.
std::string typed_field_footer();

// A content row with each text starting at its screen column (1 to 78).
struct Placed {
  int col;
  std::string_view text;
};
std::string placed_row(std::initializer_list<Placed> texts);

// A text made to fit `width` cells: padded with blanks, or, when a value wider than its field
// made it longer, cut. A screen's rows end in blanks, so a value a little too wide costs those
// first and the border stays in its column.
std::string fit(std::string_view text, std::size_t width);

}  // namespace velk
