/*
 * Draws the list of recorded rounds in two modes, one for display and one for choosing a round to
 * change. The rows come from the history itself, while the legend and the notice below the frame
 * depend on `count`, so the two must agree. In change mode the bottom border becomes a prompt for
 * a round number.
 */
#include "handicap/scores_list.h"

#include <string>

#include "base/format.h"
#include "console/frame.h"
#include "console/keys.h"

namespace velk {
namespace {

constexpr LegendKey kListKeys[] = {{kF1, "F1", " - GOLFING TERMS, ", Next::kTerms},
                                   {kF3, "F3", " - MENU,", Next::kMenu},
                                   {kF6, "F6", " - DISP.HANDICAP INDEX,", Next::kHandicapInformation},
                                   {kAltQ, " Alt-Q", " - QUIT ", Next::kQuit}};
// F6 is left out here because without rounds there is no index to show.
constexpr LegendKey kNoRoundsKeys[] = {{kF1, "F1", " - GOLFING TERMS, ", Next::kTerms},
                                       {kF3, "F3", " - MENU,", Next::kMenu},
                                       {kAltQ, "Alt-Q", "- QUIT ", Next::kQuit}};

}  // namespace

// The outer numbers pad the border to 78 columns: 1 + 76 + 1 here, and 1 + 49 + 28 for the shorter
// legend below.
const Legend kListLegend{1, "PRESS: ", kListKeys, 1};
const Legend kNoRoundsLegend{1, "PRESS: ", kNoRoundsKeys, 28};

void draw_scores_list(Console& c, const MonthTable& months, const Slots& history, int16_t count, bool changing_round) {
  c.clear();
  c.write(top_border(29, " Most Recent Scores ", 29));
  c.write(content_row(std::string("   ROUND #     DATE      ADJ. SCORE    RATING ") + box::kPointLeft + "COURSE" +
                      box::kPointRight + " SLOPE   HAND. DIFF.    "));
  // Numbers count the rounds shown, not the slots: with slots 0 and 2 filled, the rows read 1 and
  // 2. Code that takes a typed number back to a slot must skip empty slots the same way.
  int16_t number = 0;
  for (const Round& round : history) {
    if (no_round(round)) continue;
    ++number;
    c.write(content_row(format("    %2d     %s      %3d         %3.1f            %3d        %5.2f      ", number,
                               date_text_list(months, round.date.month, round.date.day, round.date.year).c_str(),
                               round.score, round.rating, round.slope, round.differential)));
  }
  c.write(separator());
  if (changing_round) {
    c.write(bottom_border(
        2, {"       KEY IN: ", "ROUND #", "  TO CHANGE, or", " M", " - MENU - AND PRESS ENTER:>>       "}, 2));
  } else {
    c.write(legend_row(count == 0 ? kNoRoundsLegend : kListLegend));
  }

  // The limits follow how the index is figured: below 5 rounds the best one counts, from 5 to 9
  // all are averaged. Ten or more rounds get no notice, nor does change mode unless the list is
  // empty.
  if (count == 0) {
    c.write(std::string("\r\n\r\n") + std::string(24, ' ') +
            (changing_round ? "NO SCORES TO CHANGE AS YET." : "NO SCORES TO DISPLAY AS YET."));
  } else if (!changing_round && count == 1) {
    c.write("\r\n SINCE YOU HAVE ONLY 1 SCORE, YOUR HANDICAP INDEX WILL BE BASED ON THAT SCORE. ");
  } else if (!changing_round && count <= 4) {
    c.write("\r\n" + std::string(24, ' ') + format("THESE ARE YOUR LAST %d SCORES. SINCE", count));
    c.write(format("\r\n YOU HAVE ONLY %d SCORES, YOUR HANDICAP INDEX WILL BE BASED ON YOUR BEST SCORE.", count));
  } else if (!changing_round && count <= 9) {
    c.write("\r\n" + std::string(24, ' ') + format("THESE ARE YOUR LAST %d SCORES.", count));
    c.write(format("\r\n   SINCE YOU HAVE ONLY %d SCORES, YOUR HANDICAP INDEX WILL BE BASED", count));
    c.write("\r\n   ON THE AVERAGE OF THOSE SCORES. ");
  }
}

}  // namespace velk
