#include "entry/change.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/format.h"
#include "model/fields.h"
#include "console/frame.h"
#include "console/wait.h"

namespace velk {
namespace {

constexpr int kPromptCol = 71;
constexpr std::size_t kRoom = 6;  // cells between the prompt and the legend's closing runs
const std::string kLegendTail = std::string(kRoom, ' ') + run(2) + box::kBottomRight;

}  // namespace

RoundNumber ask_round_number(Console& c, int16_t count, int16_t& rr) {
  int row = count + 3;
  // The legend up to the prompt, to find it again should a long word's echo scroll the screen.
  const auto& cells = c.screen().cells;
  const std::array<std::uint8_t, kCols> legend = cells[row];
  auto legend_at = [&](int r) { return std::equal(legend.begin(), legend.begin() + kPromptCol, cells[r].begin()); };
  for (;;) {
    c.locate_c(row, kPromptCol);
    auto word = c.read_word();
    if (!word) return RoundNumber::kEnd;
    if (escape_of(*word, "M") == Escape::kMenu) return RoundNumber::kMenu;
    if (auto n = parse_round_number(*word, count)) {
      rr = *n;
      return RoundNumber::kChosen;
    }
    int moved = row;
    while (moved > 0 && !legend_at(moved)) --moved;
    if (legend_at(moved)) row = moved;
    // A long echo ran over the legend's right edge; the next word is typed into an empty area.
    c.locate_c(row, kPromptCol);
    c.write(kLegendTail);
    // An earlier message or a long echo may still stand below the legend. The bottom row's last
    // cell is never written: that would scroll.
    for (int r = row + 1; r < kRows; ++r) {
      c.locate_c(r, 0);
      c.write(std::string(r == kRows - 1 ? kCols - 1 : kCols, ' '));
    }
    // One row below the Enter's; with twenty rounds that is the bottom row itself.
    const int at = std::min(row + 2, kRows - 1);
    std::string message = " ROUND # " + *word + " IS INVALID. PLEASE TRY AGAIN.>>> ";
    const std::size_t room = static_cast<std::size_t>((kRows - at) * kCols - 1);
    if (message.size() > room) message.resize(room);
    c.locate_c(at, 0);
    c.write(message);
  }
}

void draw_round_to_change(Console& c, const MonthTable& mon, const sdata& s, int16_t rr) {
  c.clear();
  c.write(top_border());
  c.write(content_row(format("   ROUND #     DATE      ADJ. SCORE    RATING %cCOURSE%c SLOPE   HAND. DIFF.    ",
                             box::kPointLeft, box::kPointRight)));
  c.write(content_row(format("     %2d     %s     %3d         %3.1f            %3d         %5.2f     ", rr,
                             date_text(mon, s.amn, s.ada, s.ayr).c_str(), s.anet, s.arating, s.aslope, s.ahdiff)));
  c.write(separator());
  c.write(content_row("                   THIS IS THE ROUND THAT WILL BE CHANGED.                    "));
  c.write(separator());
  c.write(bottom_border(17, {" PRESS: ", "F3", " - MENU, ", "F4", " - CHANGE, ", "Alt-Q", " - QUIT "}, 16));
}

}  // namespace velk
