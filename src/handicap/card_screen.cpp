#include "handicap/card_screen.h"

#include "base/format.h"
#include "console/frame.h"
#include "console/keys.h"
#include "model/card_cells.h"
#include "model/classic_index.h"

namespace velk {
namespace {

constexpr std::size_t kWidth = 32;

constexpr LegendKey kKeys[] = {{kF3, "F3", " - MENU, ", Next::kMenu},
                               {kF7, "F7", " - PRINT HANDICAP CARD, ", Next::kPrintCard},
                               {kAltQ, "Alt-Q", " - QUIT", Next::kQuit}};
}  // namespace

const Legend kCardLegend{10, " PRESS: ", kKeys, 11};

CardLines card_lines(const CardFacts& f, const CardCells& card_cells) {
  CardLines l;
  l[0] = " The \"Tamrel's\"  Handicap Card  ";
  l[1] = "  For: " + std::string(f.golfer_name);
  l[2] = "  Effective Date: " + f.effective_date + "   ";
  l[3] = "  Handicap Index:       " + index_text(f.handicap_index) + "   ";
  l[4] = std::string(f.slope == 113 ? "  Avg. Course Handicap:" : "  Home Course Handicap:") + " " +
         course_handicap_text(f.course_handicap) + "      ";
  l[5] = "  Scores - Most Recent First    ";
  for (int line = 0; line < 4; ++line) {
    std::string s = "  ";
    for (int k = 0; k < 5; ++k) {
      const CardCell& cell = card_cells[line * 5 + k];
      s += format(" %3d%c", cell.score, cell.mark);
    }
    l[6 + line] = s + "     ";
  }
  // A value wider than its field gives up trailing blanks first, so the border stays put.
  for (std::string& s : l) s = fit(s, kWidth);
  return l;
}

void draw_card(Console& c, const CardLines& lines, std::string_view print_failure) {
  const std::string left(23, ' '), right(21, ' ');
  c.clear();
  c.write(top_border());
  for (int k = 0; k < 4; ++k) c.write(content_row(""));
  c.write(content_row(left + box::kTopLeft + run(32) + box::kTopRight + right));
  for (const std::string& line : lines) c.write(content_row(left + box::kVertical + line + box::kVertical + right));
  c.write(content_row(left + box::kBottomLeft + run(32) + box::kBottomRight + right));
  for (int k = 0; k < 4; ++k) c.write(content_row(""));
  c.write(separator());
  c.write(legend_row(kCardLegend));
  if (!print_failure.empty()) {
    // One row under the frame, short of the last cell so that nothing scrolls.
    std::string notice = " THE CARD WAS NOT PRINTED: " + std::string(print_failure);
    if (notice.size() > kCols - 1) notice = notice.substr(0, kCols - 4) + "...";
    c.write(notice);
  }
}

std::string printed_card(const CardLines& lines) {
  // A control byte from a hand-made name.fil would drive the printer (ESC, BEL, the 8-bit CSI
  // 0x9B); it goes out as a blank, like every byte that is not printable.
  auto printable = [](std::string line) {
    for (char& ch : line) {
      auto b = static_cast<unsigned char>(ch);
      if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) ch = ' ';
    }
    return line;
  };
  std::string out = "\n" + std::string(34, '=') + "\n";
  for (const std::string& line : lines) out += "=" + printable(line) + "=\n";
  out += std::string(34, '=') + "\n";
  return out;
}

}  // namespace velk
