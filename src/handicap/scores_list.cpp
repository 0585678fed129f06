#include "handicap/scores_list.h"

#include <string>

#include "base/format.h"
#include "console/frame.h"

namespace velk {

int16_t draw_scores_list(Console& c, const MonthTable& mon, const History& rec, int16_t swc) {
  c.clear();
  c.write(top_border(29, " Most Recent Scores ", 29));
  c.write(content_row(std::string("   ROUND #     DATE      ADJ. SCORE    RATING ") + box::kPointLeft + "COURSE" +
                      box::kPointRight + " SLOPE   HAND. DIFF.    "));
  int16_t i = 0;
  for (const sdata& s : rec) {
    if (no_round(s)) continue;
    ++i;
    c.write(content_row(format("    %2d     %s      %3d         %3.1f            %3d        %5.2f      ", i,
                               date_text_list(mon, s.amn, s.ada, s.ayr).c_str(), s.anet, s.arating, s.aslope,
                               s.ahdiff)));
  }
  c.write(separator());
  if (swc) {
    c.write(bottom_border(2,
                          {"       KEY IN: ", "ROUND #", "  TO CHANGE, or", " M",
                           " - MENU - AND PRESS ENTER:>>       "},
                          2));
  } else if (i == 0) {
    c.write(bottom_border(1, {"PRESS: ", "F1", " - GOLFING TERMS, ", "F3", " - MENU,", "Alt-Q", "- QUIT "}, 28));
  } else {
    c.write(bottom_border(
        1,
        {"PRESS: ", "F1", " - GOLFING TERMS, ", "F3", " - MENU,", "F6", " - DISP.HANDICAP INDEX,", " Alt-Q", " - QUIT "},
        1));
  }

  if (i == 0) {
    c.write(std::string("\r\n\r\n") + std::string(24, ' ') +
            (swc ? "NO SCORES TO CHANGE AS YET." : "NO SCORES TO DISPLAY AS YET."));
  } else if (!swc && i == 1) {
    c.write("\r\n SINCE YOU HAVE ONLY 1 SCORE, YOUR HANDICAP INDEX WILL BE BASED ON THAT SCORE. ");
  } else if (!swc && i <= 4) {
    c.write("\r\n" + std::string(24, ' ') + format("THESE ARE YOUR LAST %d SCORES. SINCE", i));
    c.write(format("\r\n YOU HAVE ONLY %d SCORES, YOUR HANDICAP INDEX WILL BE BASED ON YOUR BEST SCORE.", i));
  } else if (!swc && i <= 9) {
    c.write("\r\n" + std::string(24, ' ') + format("THESE ARE YOUR LAST %d SCORES.", i));
    c.write(format("\r\n   SINCE YOU HAVE ONLY %d SCORES, YOUR HANDICAP INDEX WILL BE BASED", i));
    c.write("\r\n   ON THE AVERAGE OF THOSE SCORES. ");
  }
  return i;
}

}  // namespace velk
