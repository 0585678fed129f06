/*
 * Draws the two boxes that follow the typing of a round: the review with its question, and the
 * offer to record another. Nothing is computed or read here; the differential and the remarks come
 * in finished, and the answers are described by the key tables behind the two legends. Rows are
 * written one after another from the cursor, so the order of the writes is the layout.
 */
#include "entry/review.h"

#include <string>

#include "base/format.h"
#include "console/frame.h"
#include "console/keys.h"

namespace velk {
namespace {

// The review's question and the record-another question read alike, and their answers lead on
// differently.
constexpr LegendKey kReviewKeys[] = {{kF1, "F1", " - YES, ", Next::kRecordRound},
                                     {kF2, "F2", " - NO, ", Next::kEnterAgain},
                                     {kF3, "F3", " - MENU, ", Next::kMenu},
                                     {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit}};
// The labels match the review's, so the `next` values alone tell the two questions apart: F2 here
// goes on to kStoreBatch, not back to the fields.
constexpr LegendKey kRecordAnotherKeys[] = {{kF1, "F1", " - YES, ", Next::kNewRound},
                                            {kF2, "F2", " - NO, ", Next::kStoreBatch},
                                            {kF3, "F3", " - MENU, ", Next::kMenu},
                                            {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit}};

}  // namespace

const Legend kReviewLegend{14, " PRESS: ", kReviewKeys, 13};
const Legend kRecordAnotherLegend{14, " PRESS: ", kRecordAnotherKeys, 13};

// Without remarks the review fills 11 rows, and each remark adds one. All seven would make 18, and
// the three rows of the record-another box 21, still within the screen's 25.
void draw_review(Console& c, const MonthTable& months, const Round& round, const Remarks& remarks) {
  c.clear();
  // The round as typed, with its differential.
  c.write(top_border());
  c.write(content_row("           DATE OF     ADJUSTED    COURSE      COURSE       HANDICAP"));
  c.write(content_row("            ROUND       SCORE      RATING      SLOPE      DIFFERENTIAL"));
  const std::string date = date_text(months, round.date.month, round.date.day, round.date.year);
  // With an 11-character date and a rating such as 71.5, both forms come to 78 characters, the
  // width between the borders: 21.24 takes five and keeps eleven trailing blanks, 100.00 takes six
  // and keeps ten.
  const float differential = round.differential;
  // The differential takes six characters outside -9.99..99.99. Anything wider (-147.93, a
  // five-digit score) gives up trailing blanks instead, so the right edge stays in column 79.
  std::string row = differential >= -9.99 && differential <= 99.99
                        ? format("        %s      %3d        %3.1f        %3d           %5.2f           ", date.c_str(),
                                 round.score, round.rating, round.slope, differential)
                        : format("        %s      %3d        %3.1f        %3d           %5.2f          ", date.c_str(),
                                 round.score, round.rating, round.slope, differential);
  c.write(content_row(row));
  c.write(separator());
  c.write(content_row("     >>>>>  THE FORMULA FOR COMPUTING THE HANDICAP DIFFERENTIAL IS:  <<<<<"));
  c.write(content_row("     >>>>>    HD = (ADJUSTED SCORE - COURSE RATING) * 113/SLOPE      <<<<<"));
  c.write(separator());

  // The flags are tested independently, so several remarks can appear, and the question moves down
  // by one row for each.
  if (remarks.older_than_oldest)
    c.write(content_row("   THE DATE IS OLDER THAN THE OLDEST OF YOUR CURRENT TWENTY SCORES."));
  if (remarks.high_score) c.write(content_row("   YOUR GOLF SCORE IS ALARMINGLY HIGH!"));
  if (remarks.great_score) c.write(content_row("   WOW !! WHAT A GREAT GOLF SCORE !!"));
  if (remarks.low_rating) c.write(content_row("   THE COURSE RATING IS UNUSUALLY LOW!"));
  if (remarks.low_slope) c.write(content_row("   THE COURSE SLOPE IS UNUSUALLY LOW!"));
  if (remarks.high_rating) c.write(content_row("   THE COURSE RATING IS UNUSUALLY HIGH!"));
  if (remarks.high_slope) c.write(content_row("   THE COURSE SLOPE IS UNUSUALLY HIGH!"));

  // The question.
  c.write(separator());
  c.write(content_row("      HERE IS THE SCORING INFORMATION AS YOU ENTERED IT. IS IT CORRECT?"));
  c.write(legend_row(kReviewLegend));
}

// Neither clears the screen nor places the cursor, so it has to be called while the cursor still
// stands just below the review's legend.
void draw_record_another(Console& c) {
  c.write(top_border());
  c.write(content_row("   DO YOU WANT TO RECORD ANOTHER SCORE AT THIS TIME?."));
  c.write(legend_row(kRecordAnotherLegend));
}

}  // namespace velk
