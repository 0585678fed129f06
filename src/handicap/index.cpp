/*
 * Works out a handicap index from a history of rounds and draws the screen that shows it. The
 * history has to go through sort_by_differential first, because the averaging and the list of
 * rounds both take the leading entries as the best ones. rounds_used turns the number of recorded
 * rounds into how many of them count, and the drawing function passes that number to
 * handicap_index and picks its wording by it.
 */
#include "handicap/index.h"

#include <string>
#include <utility>

#include "console/format.h"
#include "console/frame.h"

namespace velk {

// Cells follow the order of `rec` at the time of the call, so filling them after a sort gives a
// card in differential order. A slot without a score becomes 0.
void fill_card_cells(const History& rec, CardCells& prec) {
  for (int n = 0; n < kSlots; ++n) prec[n] = psdata{no_score(rec[n]) ? int16_t{0} : rec[n].anet, ' '};
}

// Sorts in place by exchange, lowest differential first, and does not keep equal ones in order:
// 12, 12, 10 swaps the first 12 behind the second.
void sort_by_differential(History& rec) {
  for (int x = 0; x < kSlots - 1; ++x)
    for (int y = x + 1; y < kSlots; ++y) {
      const sdata &a = rec[x], &b = rec[y];
      // Empty slots sink to the end: an empty `b` never moves forward, and an empty `a` gives way
      // to any round.
      bool after = no_round(b) ? false : no_round(a) || a.ahdiff > b.ahdiff;
      if (after) std::swap(rec[x], rec[y]);
    }
}

// 14 rounds give 10, 7 give 7 and 4 give 1. Even 0 gives 1, so the division in handicap_index
// never gets a zero from here.
int rounds_used(int count) { return count > 10 ? 10 : (count < 5 ? 1 : count); }

float handicap_index(const History& rec, int n, float* average) {
  float sum = 0;
  for (int k = 0; k < n; ++k) sum = rec[k].ahdiff + sum;  // rounded to float at every step
  float avg = sum / static_cast<float>(n);
  if (average) *average = avg;
  // 0.96 is a double, so the product is rounded to float just once, here.
  return static_cast<float>(avg * 0.96);
}

// An index below zero is shown the golfer's way, with a plus: -1.5 prints as +1.50, and 1.5 as
// 1.50 with a leading space.
std::string index_field(float shdiff) { return shdiff < 0 ? format("%+5.2f", -shdiff) : format("%5.2f", shdiff); }

float draw_handicap_information(Console& c, const MonthTable& mon, const History& rec, int16_t count) {
  const int n = rounds_used(count);
  c.clear();
  c.write(top_border(28, " Handicap Information ", 28));
  c.write(content_row("         DATE      ADJ. SCORE   COURSE RATING   COURSE SLOPE    HAND. DIFF.   "));
  for (int k = 0; k < n; ++k) {
    const sdata& s = rec[k];
    c.write(content_row(format("     %s      %3d           %3.1f            %3d           %5.2f       ",
                               date_text(mon, s.amn, s.ada, s.ayr).c_str(), s.anet, s.arating, s.aslope,
                               s.ahdiff)));
  }
  c.write(separator());
  if (n == 10)
    c.write(content_row(format("                  THESE ARE THE BEST 10 OF YOUR LAST %d SCORES                ", count)));
  else if (n >= 5)
    c.write(content_row(format("                              THESE ARE YOUR %02d SCORES                        ", n)));
  else
    c.write(content_row("                               THIS IS YOUR BEST SCORE                        "));

  float average = 0;
  const float shdiff = handicap_index(rec, n, &average);
  if (n == 10)
    c.write(content_row(format("       THE AVERAGE OF YOUR 10 BEST HANDICAP DIFFERENTIALS IS:  %5.2f          ", average)));
  else if (n >= 5)
    c.write(content_row(
        format("       THE AVERAGE OF %02d HANDICAP DIFFERENTIALS IS:            %5.2f          ", n, average)));
  else
    c.write(content_row(format("       YOUR BEST HANDICAP DIFFERENTIAL IS:                     %5.2f          ", average)));
  c.write(content_row("       MULTIPLYING BY 96 PERCENT:                               x.96          "));
  c.write(content_row("       GIVES YOUR HANDICAP INDEX:                              " + index_field(shdiff) +
                      "          "));

  // head3
  c.write(separator());
  c.write(content_row("       YOUR HANDICAP AT ANY PARTICULAR GOLF COURSE DEPENDS ITS SLOPE.         "));
  c.write(content_row("         THE HANDICAP IS DETERMINED BY THE FOLLOWING CALCULATION:             "));
  c.write(content_row("          PLAYING HANDICAP = (HANDICAP INDEX * COURSE SLOPE/113)              "));
  c.write(content_row("                      ROUNDED OFF TO A WHOLE NUMBER                           "));
  c.write(separator());
  c.write(bottom_border(2,
                        {" PRESS: ", "F3", " - MENU, ", "F7", " - HANDICAP CARD, ", "F8", " - PLAYING HANDICAP, ",
                         "Alt-Q", " - QUIT "},
                        1));
  // The caller gets the index unrounded; two decimals are a matter of display.
  return shdiff;
}

}  // namespace velk
