#include "entry/review.h"

#include <string>
#include <utility>

#include "base/format.h"
#include "model/history.h"
#include "console/frame.h"

namespace velk {
namespace {

const std::string kYesNoLegend = bottom_border(
    14, {" PRESS: ", "F1", " - YES, ", "F2", " - NO, ", "F3", " - MENU, ", "Alt-Q", " - QUIT "}, 13);

}  // namespace

void draw_review(Console& c, const MonthTable& mon, const Round& r, float hdiff, const History& rec) {
  c.clear();
  // head1
  c.write(top_border());
  c.write(content_row("           DATE OF     ADJUSTED    COURSE      COURSE       HANDICAP"));
  c.write(content_row("            ROUND       SCORE      RATING      SLOPE      DIFFERENTIAL"));
  const std::string date = date_text(mon, r.mn, r.da, r.yr);
  // The differential takes six characters outside -9.99..99.99. Anything wider (-147.93, a
  // five-digit score) gives up trailing blanks instead, so the right edge stays in column 79.
  std::string row = hdiff >= -9.99 && hdiff <= 99.99
                        ? format("        %s      %3d        %3.1f        %3d           %5.2f           ",
                                 date.c_str(), r.net, r.rating, r.slope, hdiff)
                        : format("        %s      %3d        %3.1f        %3d           %5.2f          ",
                                 date.c_str(), r.net, r.rating, r.slope, hdiff);
  c.write(content_row(row));
  c.write(separator());
  c.write(content_row("     >>>>>  THE FORMULA FOR COMPUTING THE HANDICAP DIFFERENTIAL IS:  <<<<<"));
  c.write(content_row("     >>>>>    HD = (ADJUSTED SCORE - COURSE RATING) * 113/SLOPE      <<<<<"));
  c.write(separator());

  if (older_than_oldest(rec, sdata{r.yr, r.mn, r.da, 0, 0, 0, 0}))
    c.write(content_row("   THE DATE IS OLDER THAN THE OLDEST OF YOUR CURRENT TWENTY SCORES."));
  if (r.net > 120)
    c.write(content_row("   YOUR GOLF SCORE IS ALARMINGLY HIGH!"));
  else if (r.net < 80)
    c.write(content_row("   WOW !! WHAT A GREAT GOLF SCORE !!"));
  if (r.rating < 65.0) c.write(content_row("   THE COURSE RATING IS UNUSUALLY LOW!"));
  if (r.slope < 100) c.write(content_row("   THE COURSE SLOPE IS UNUSUALLY LOW!"));
  if (r.rating > 80.0) c.write(content_row("   THE COURSE RATING IS UNUSUALLY HIGH!"));
  if (r.slope > 130) c.write(content_row("   THE COURSE SLOPE IS UNUSUALLY HIGH!"));

  // addok
  c.write(separator());
  c.write(content_row("      HERE IS THE SCORING INFORMATION AS YOU ENTERED IT. IS IT CORRECT?"));
  c.write(kYesNoLegend);
}

void head2(Console& c) {
  c.write(top_border());
  c.write(content_row("   DO YOU WANT TO RECORD ANOTHER SCORE AT THIS TIME?."));
  c.write(kYesNoLegend);
}

}  // namespace velk
