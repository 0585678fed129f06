/*
 * Lays out the screen that explains a handicap index, from the rounds it counts down to the
 * formula for a course. The figures arrive already worked out in `f`, so nothing is averaged here.
 * f.used sets how many rounds are listed and which wording the headline and the average row take.
 * The rounds are read from the front of `history`, so the history must already be sorted by
 * differential and be the one `f` was computed from.
 */
#include "handicap/handicap_information.h"

#include <string>

#include "base/format.h"
#include "console/frame.h"
#include "console/keys.h"
#include "model/classic_index.h"

namespace velk {
namespace {

constexpr LegendKey kKeys[] = {{kF3, "F3", " - MENU, ", Next::kMenu},
                               {kF7, "F7", " - HANDICAP CARD, ", Next::kSlopeForCard},
                               {kF8, "F8", " - PLAYING HANDICAP, ", Next::kSlopeForPlayingHandicap},
                               {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit}};

}  // namespace

// The two numbers are the border widths left and right of the text: 2 + 75 + 1 fills the 78
// columns inside the frame, so a changed label needs a changed width.
const Legend kHandicapInformationLegend{2, " PRESS: ", kKeys, 1};

void draw_handicap_information(Console& c, const MonthTable& months, const Slots& history, const IndexFigures& f,
                               int16_t count) {
  const int used = f.used;
  c.clear();
  c.write(top_border(28, " Handicap Information ", 28));
  c.write(content_row("         DATE      ADJ. SCORE   COURSE RATING   COURSE SLOPE    HAND. DIFF.   "));
  // No empty-slot check is made here, so the first f.used slots must all hold rounds.
  for (int k = 0; k < used; ++k) {
    const Round& round = history[k];
    c.write(content_row(format("     %s      %3d           %3.1f            %3d           %5.2f       ",
                               date_text(months, round.date.month, round.date.day, round.date.year).c_str(),
                               round.score, round.rating, round.slope, round.differential)));
  }
  c.write(separator());
  // There are three wordings: ten rounds, five to nine, or the single best one. With 14 rounds
  // recorded, 10 are used and the headline says 14; with 7 it prints 07, which keeps the row's
  // width.
  if (used == 10)
    c.write(
        content_row(format("                  THESE ARE THE BEST 10 OF YOUR LAST %d SCORES                ", count)));
  else if (used >= 5)
    c.write(
        content_row(format("                              THESE ARE YOUR %02d SCORES                        ", used)));
  else
    c.write(content_row("                               THIS IS YOUR BEST SCORE                        "));

  const float average = f.average, index = f.index;
  if (used == 10)
    c.write(
        content_row(format("       THE AVERAGE OF YOUR 10 BEST HANDICAP DIFFERENTIALS IS:  %5.2f          ", average)));
  else if (used >= 5)
    c.write(content_row(
        format("       THE AVERAGE OF %02d HANDICAP DIFFERENTIALS IS:            %5.2f          ", used, average)));
  else
    c.write(
        content_row(format("       YOUR BEST HANDICAP DIFFERENTIAL IS:                     %5.2f          ", average)));
  c.write(content_row("       MULTIPLYING BY 96 PERCENT:                               x.96          "));
  c.write(content_row("       GIVES YOUR HANDICAP INDEX:                              " + index_text(index) +
                      "          "));

  // How the index becomes a handicap at a course.
  c.write(separator());
  c.write(content_row("       YOUR HANDICAP AT ANY PARTICULAR GOLF COURSE DEPENDS ITS SLOPE.         "));
  c.write(content_row("         THE HANDICAP IS DETERMINED BY THE FOLLOWING CALCULATION:             "));
  c.write(content_row("          PLAYING HANDICAP = (HANDICAP INDEX * COURSE SLOPE/113)              "));
  c.write(content_row("                      ROUNDED OFF TO A WHOLE NUMBER                           "));
  c.write(separator());
  c.write(legend_row(kHandicapInformationLegend));
}

}  // namespace velk
