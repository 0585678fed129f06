#include "entry/change.h"

#include <string>

#include "console/format.h"
#include "console/frame.h"
#include "console/wait.h"

namespace velk {
namespace {

constexpr int kPromptCol = 71;
constexpr std::size_t kRoom = 6;  // cells between the prompt and the legend's closing runs
const std::string kLegendTail = std::string(kRoom, ' ') + run(2) + box::kBottomRight;

}  // namespace

std::optional<int16_t> parse_round_number(std::string_view word, int count) {
  int n = 0;
  for (std::size_t k = 0; k < word.size() && k < 2; ++k) {
    if (word[k] < '0' || word[k] > '9') return std::nullopt;
    n = n * 10 + (word[k] - '0');
  }
  if (n == 0 || n > count) return std::nullopt;
  return static_cast<int16_t>(n);
}

RoundNumber ask_round_number(Console& c, int16_t count, int16_t& rr) {
  const int row = count + 3;
  for (;;) {
    c.locate_c(row, kPromptCol);
    auto word = c.read_word();
    if (!word) return RoundNumber::kEnd;
    if (escape_of(*word, "M") == Escape::kMenu) return RoundNumber::kMenu;
    if (auto n = parse_round_number(*word, count)) {
      rr = *n;
      return RoundNumber::kChosen;
    }
    const Screen& s = c.screen();
    const int after_row = s.row, after_col = s.col;
    if (word->size() > kRoom) {
      // A long word ran over the legend's right edge: put the edge back.
      c.locate_c(row, kPromptCol);
      c.write(kLegendTail);
      c.locate_c(after_row, after_col);
    }
    // On the last row a line break would scroll the list away; the message stands there instead.
    if (after_row < kRows - 1) c.write("\r\n");
    c.write(" ROUND # " + *word + " IS INVALID. PLEASE TRY AGAIN.>>> ");
  }
}

int16_t slot_of_round(const History& rec, int16_t rr) {
  int16_t n = 0;
  for (int16_t slot = 0; slot < kSlots; ++slot)
    if (!no_round(rec[slot]) && ++n == rr) return slot;
  return 0;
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
