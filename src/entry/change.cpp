#include "entry/change.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/format.h"
#include "console/frame.h"
#include "console/keys.h"
#include "model/fields.h"

namespace velk {
namespace {

constexpr int kPromptCol = 71;
constexpr std::size_t kRoom = 6;  // cells between the prompt and the legend's closing runs
const std::string kLegendTail = std::string(kRoom, ' ') + run(2) + box::kBottomRight;

constexpr LegendKey kChosenKeys[] = {{kF3, "F3", " - MENU, ", Next::kMenu},
                                     {kF4, "F4", " - CHANGE, ", Next::kChangeChosenRound},
                                     {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit}};

}  // namespace

const Legend kChosenRoundLegend{17, " PRESS: ", kChosenKeys, 16};

Exit ask_round_number(Console& c, int16_t count, int16_t& chosen_number) {
  // The legend up to the prompt, to find it again should a long word's echo scroll the screen.
  const auto& cells = c.screen().cells;
  const std::array<std::uint8_t, kCols> legend = cells[count + 3];
  auto legend_at = [&](int r) { return std::equal(legend.begin(), legend.begin() + kPromptCol, cells[r].begin()); };

  Field f{.row = count + 3, .col = kPromptCol, .escapes = "M"};
  f.parse = [&](const std::string& word) {
    auto n = parse_round_number(word, count);
    if (n) chosen_number = *n;
    return n.has_value();
  };
  f.message = [&](const std::string& word) -> Message {
    std::string text = " ROUND # " + word + " IS INVALID. PLEASE TRY AGAIN.>>> ";
    // A line break and the message, leaving what earlier tries left, wherever that scrolls
    // nothing: a word that fits the legend's input cells, with the legend above row 23.
    if (count + 3 < kRows - 2 && word.size() <= kRoom) return {-1, 0, "\r\n" + text};
    // Otherwise the message keeps to the screen and the legend is tidied for the next word.
    int moved = f.row;
    while (moved > 0 && !legend_at(moved)) --moved;
    if (legend_at(moved)) f.row = moved;
    c.move_cursor(f.row, kPromptCol);
    c.write(kLegendTail);
    // The bottom row's last cell is never written: that would scroll.
    for (int r = f.row + 1; r < kRows; ++r) {
      c.move_cursor(r, 0);
      c.write(std::string(r == kRows - 1 ? kCols - 1 : kCols, ' '));
    }
    // One row below the Enter's; with twenty rounds that is the bottom row itself.
    const int at = std::min(f.row + 2, kRows - 1);
    const std::size_t room = static_cast<std::size_t>((kRows - at) * kCols - 1);
    if (text.size() > room) text.resize(room);
    return {at, 0, text};
  };
  return read_field(c, f);
}

void draw_round_to_change(Console& c, const MonthTable& months, const Round& round, int16_t chosen_number) {
  c.clear();
  c.write(top_border());
  c.write(content_row(format("   ROUND #     DATE      ADJ. SCORE    RATING %cCOURSE%c SLOPE   HAND. DIFF.    ",
                             box::kPointLeft, box::kPointRight)));
  c.write(content_row(format("     %2d     %s     %3d         %3.1f            %3d         %5.2f     ", chosen_number,
                             date_text(months, round.date.month, round.date.day, round.date.year).c_str(), round.score,
                             round.rating, round.slope, round.differential)));
  c.write(separator());
  c.write(content_row("                   THIS IS THE ROUND THAT WILL BE CHANGED.                    "));
  c.write(separator());
  c.write(legend_row(kChosenRoundLegend));
}

}  // namespace velk
