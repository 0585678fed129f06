/*
 * Checks the scoring review, the remarks it carries and the way accepted rounds reach the scores
 * file. The Review tests mostly draw straight onto a console of their own and compare whole screen
 * rows, so spacing and borders count as much as the figures. The Recording tests mostly feed key
 * scripts to the whole program and then look at the stored file and the last screen. In those
 * scripts F1 accepts a review or asks for another round, while F2 refuses a review but, at the
 * record-another question, stores the batch and shows the list.
 */
#include "entry/review.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/remarks.h"
#include "model/slots.h"
#include "store/scores_file.h"
#include "support/fixtures.h"
#include "support/headless.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::empty_scores;
using test::framed;
using test::Program;
using test::stored;
using test::twenty_rounds;

// Whole screen rows, compared character for character with what the console shows, so one lost or
// extra blank fails a test.
const std::string kSeparator = "╠══════════════════════════════════════════════════════════════════════════════╣";
const std::string kTop = "╔══════════════════════════════════════════════════════════════════════════════╗";
// The same legend closes both the review and the record-another box, so a screen showing both has
// this row twice.
const std::string kYesNo = "╚══════════════ PRESS: F1 - YES, F2 - NO, F3 - MENU, Alt-Q - QUIT ═════════════╝";
const std::string kQuestion = framed("      HERE IS THE SCORING INFORMATION AS YOU ENTERED IT. IS IT CORRECT?");

// Gives each line its newline back, since getline strips it. Lines can then be joined again into
// text that compares equal to a file's contents. An empty file gives no lines.
std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> out;
  std::istringstream in(file);
  for (std::string l; std::getline(in, l);) out.push_back(l + "\n");
  return out;
}

// Takes the half-open range from `from` up to but not including `to`, so 0, 19 is the first
// nineteen lines. There is no bounds check: `to` must not exceed the number of lines.
std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t n = from; n < to; ++n) s += lines[n];
  return s;
}

// The review drawn on a console of its own.
struct Review {
  // The round comes in by value, and its differential is computed here before drawing, so callers
  // can leave that field 0. The value is kept in hdiff for tests that compare it unrounded.
  Review(Round r, const Slots& history) : backend(""), c(backend) {
    r.differential = hdiff = handicap_differential(r.score, r.rating, r.slope);
    draw_review(c, month_table(), r, remarks_on(history, r));
  }
  std::string row(int n) const { return c.screen().row_text(n); }
  // Must stay declared before the console: members are initialised in declaration order, and the
  // console is built from this backend.
  HeadlessBackend backend;
  Console c;
  float hdiff;
};

// The differential is (score - rating) * 113 / slope: for 92, 71.3 and 128 that is 20.7 * 113 /
// 128, shown as 18.27. The cases run from negative values to the largest int16_t score, to show
// how the column copes with longer numbers.
TEST(Review, DifferentialAndItsRow) {
  struct Case {
    int16_t net;
    float rating;
    int16_t slope;
    float hdiff;  // exactly
    const char* row;
  } cases[] = {
      {92, 71.3f, 128, 18.2742157f, "║        DEC-05-1995       92        71.3        128           18.27           ║"},
      {70, 72.0f, 113, -2.0f, "║        DEC-05-1995       70        72.0        113           -2.00           ║"},
      // Single-precision arithmetic would give -1.43818331.
      {60, 60.7f, 55, -1.43818343f, "║        DEC-05-1995       60        60.7         55           -1.44           ║"},
      // Six characters: the format with ten trailing blanks.
      {60, 72.0f, 100, -13.5600004f,
       "║        DEC-05-1995       60        72.0        100           -13.56          ║"},
      {250, 60.0f, 55, 390.363647f, "║        DEC-05-1995      250        60.0         55           390.36          ║"},
      // Seven and more: the trailing blanks give way, the right edge stays in column 79.
      {18, 90.0f, 55, -147.927277f, "║        DEC-05-1995       18        90.0         55           -147.93         ║"},
      {32767, 60.0f, 55, 67198.0156f,
       "║        DEC-05-1995      32767        60.0         55           67198.02      ║"},
  };
  for (const Case& k : cases) {
    Review rv(Round{1995, 12, 5, k.net, k.rating, k.slope, 0}, empty_slots());
    // Exact equality is intended. A tolerance would hide the difference between single and wider
    // arithmetic, which shows only in the seventh decimal of the 60.7 case.
    EXPECT_EQ(rv.hdiff, k.hdiff) << k.net;
    EXPECT_EQ(rv.row(3), k.row) << k.net;
    EXPECT_EQ(rv.row(4), kSeparator) << k.net << ": nothing ran over into the next row";
  }
}

// With no remarks, the separator that closes the remark area follows directly on the one above it,
// hence the two in a row at 7 and 8. Score 85 against rating 72.0 at slope 113 gives exactly
// 13.00.
TEST(Review, ScreenWithoutRemarks) {
  Review rv(Round{1996, 6, 15, 85, 72.0f, 113, 0}, empty_slots());
  const std::vector<std::string> expected = {
      kTop,
      framed("           DATE OF     ADJUSTED    COURSE      COURSE       HANDICAP"),
      framed("            ROUND       SCORE      RATING      SLOPE      DIFFERENTIAL"),
      framed("        JUN-15-1996       85        72.0        113           13.00           "),
      kSeparator,
      framed("     >>>>>  THE FORMULA FOR COMPUTING THE HANDICAP DIFFERENTIAL IS:  <<<<<"),
      framed("     >>>>>    HD = (ADJUSTED SCORE - COURSE RATING) * 113/SLOPE      <<<<<"),
      kSeparator,
      kSeparator,
      kQuestion,
      kYesNo,
      std::string(80, ' '),
  };
  for (int r = 0; r < static_cast<int>(expected.size()); ++r) EXPECT_EQ(rv.row(r), expected[r]) << r;
}

// The limits themselves draw no remark: scores 80 to 120, ratings 65.0 to 80.0 and slopes 100 to
// 130 are all quiet. Several remarks appear in a fixed order: date, score, low rating, low slope,
// high rating, high slope. That is why rating 80.1 with slope 99 lists the slope first.
TEST(Review, RemarksTheirThresholdsAndOrder) {
  const char* kDate = "   THE DATE IS OLDER THAN THE OLDEST OF YOUR CURRENT TWENTY SCORES.";
  const char* kHigh = "   YOUR GOLF SCORE IS ALARMINGLY HIGH!";
  const char* kGreat = "   WOW !! WHAT A GREAT GOLF SCORE !!";
  const char* kRatLow = "   THE COURSE RATING IS UNUSUALLY LOW!";
  const char* kSloLow = "   THE COURSE SLOPE IS UNUSUALLY LOW!";
  const char* kRatHigh = "   THE COURSE RATING IS UNUSUALLY HIGH!";
  const char* kSloHigh = "   THE COURSE SLOPE IS UNUSUALLY HIGH!";
  const Round oldest{{1995, 6, 15}, 85, 72.0f, 113, 13.0f};
  // The round's figures apart, so that the table holds no Round of its own.
  struct Case {
    int16_t year, month, day, score;
    float rating;
    int16_t slope;
    bool slot19_recorded;
    std::vector<const char*> remarks;
  } cases[] = {
      {1996, 6, 15, 120, 65.0f, 100, true, {}},
      {1996, 6, 15, 80, 80.0f, 130, true, {}},
      {1996, 6, 15, 121, 72.0f, 113, true, {kHigh}},
      {1996, 6, 15, 79, 72.0f, 113, true, {kGreat}},
      {1996, 6, 15, 85, 64.9f, 113, true, {kRatLow}},
      {1996, 6, 15, 85, 80.1f, 113, true, {kRatHigh}},
      {1996, 6, 15, 85, 72.0f, 99, true, {kSloLow}},
      {1996, 6, 15, 85, 72.0f, 131, true, {kSloHigh}},
      // The date against slot 19: the same day is not older; a day, a month or a year before is.
      {1995, 6, 15, 85, 72.0f, 113, true, {}},
      {1995, 6, 14, 85, 72.0f, 113, true, {kDate}},
      {1995, 5, 30, 85, 72.0f, 113, true, {kDate}},
      {1994, 12, 31, 85, 72.0f, 113, true, {kDate}},
      {1995, 7, 1, 85, 72.0f, 113, true, {}},
      {1970, 1, 1, 85, 72.0f, 113, false, {}},  // slot 19 empty
      {1994, 1, 1, 250, 64.9f, 99, true, {kDate, kHigh, kRatLow, kSloLow}},
      {1996, 1, 1, 70, 80.1f, 131, true, {kGreat, kRatHigh, kSloHigh}},
      {1996, 1, 1, 85, 80.1f, 99, true, {kSloLow, kRatHigh}},
      {1996, 1, 1, 85, 64.9f, 131, true, {kRatLow, kSloHigh}},
  };
  for (const Case& k : cases) {
    Slots history = empty_slots();
    // Only the last slot is filled, the one the date is compared with. Left empty, it gives no
    // date remark even for a round of 1970.
    if (k.slot19_recorded) history[kSlots - 1] = oldest;
    Review rv(Round{{k.year, k.month, k.day}, k.score, k.rating, k.slope, 0}, history);
    const std::string what = std::to_string(k.year) + "/" + std::to_string(k.score);
    // Remarks start on row 8 and push the rest down, so the closing separator is on row 8 plus the
    // number of remarks. Checking it there also proves that no further remark was drawn.
    int r = 8;
    for (const char* text : k.remarks) EXPECT_EQ(rv.row(r++), framed(text)) << what;
    EXPECT_EQ(rv.row(r), kSeparator) << what;
    EXPECT_EQ(rv.row(r + 1), kQuestion) << what;
    EXPECT_EQ(rv.row(r + 2), kYesNo) << what;
  }
}

TEST(Review, FourRemarksAndTheRecordAnotherBoxEndOnRow17) {
  Program p;
  p.with_scores(twenty_rounds());
  // F2 at the menu opens the entry, the four words fill its fields, and F1 accepts the review. The
  // script ends with the record-another question waiting.
  p.keys("<F2>1/1/90 250 64.9 99\n<F1>");
  const std::vector<std::string> expected = {
      framed("        JAN-01-1990      250        64.9         99           211.28          "),
      kSeparator,
      framed("     >>>>>  THE FORMULA FOR COMPUTING THE HANDICAP DIFFERENTIAL IS:  <<<<<"),
      framed("     >>>>>    HD = (ADJUSTED SCORE - COURSE RATING) * 113/SLOPE      <<<<<"),
      kSeparator,
      framed("   THE DATE IS OLDER THAN THE OLDEST OF YOUR CURRENT TWENTY SCORES."),
      framed("   YOUR GOLF SCORE IS ALARMINGLY HIGH!"),
      framed("   THE COURSE RATING IS UNUSUALLY LOW!"),
      framed("   THE COURSE SLOPE IS UNUSUALLY LOW!"),
      kSeparator,
      kQuestion,
      kYesNo,
      kTop,
      framed("   DO YOU WANT TO RECORD ANOTHER SCORE AT THIS TIME?."),
      kYesNo,
      std::string(80, ' '),
  };
  EXPECT_EQ(p.row(0), kTop);
  // The expected rows start at screen row 3, the round's own row, so entry 0 belongs to row 3 and
  // the last, blank one to row 18, where the cursor rests.
  for (int r = 3; r < 3 + static_cast<int>(expected.size()); ++r) EXPECT_EQ(p.row(r), expected[r - 3]) << r;
  EXPECT_EQ(p.cursor_row(), 18);
}

// Recording through the whole program. Each keys() runs it afresh in the same directory, so an
// unfinished script shows what a run that ends there leaves behind.

TEST(Recording, ATwentyFirstRoundDropsTheOldest) {
  const std::string before = twenty_rounds();
  const auto lines = lines_of(before);
  Program p;
  p.with_scores(before);
  // This run ends at the review, so it stores nothing, and the next one starts from the same
  // twenty rounds.
  p.keys("<F2>12/1/96 88 71.0 125\n");
  EXPECT_EQ(p.row(8), kSeparator) << "no date remark for a newer round";
  p.keys("<F2>12/1/96 88 71.0 125\n<F1><F2>");
  // The new round goes first and the twentieth line falls out. Its differential is (88 - 71.0) *
  // 113 / 125 = 15.368, stored as 15.37.
  EXPECT_EQ(p.file("scores"), "1996 12  1 88  71.0  125 15.37\n" + joined(lines, 0, 19));
  EXPECT_EQ(p.row(2), framed("     1     DEC-01-1996       88         71.0            125        15.37      "));
  // The list shows slot n on row n + 2, so row 21 is the last of twenty and now holds what was the
  // nineteenth round.
  EXPECT_EQ(p.row(21), framed("    20     JAN-19-1996      101         72.6            134        23.95      "));
}

// The new round is placed even though it is older than all twenty. It takes the last slot, and the
// round that stood there is the one lost.
TEST(Recording, AnOlderTwentyFirstRoundIsItselfTheOneLeftInSlot19) {
  const std::string before = twenty_rounds();
  const auto lines = lines_of(before);
  Program p;
  p.with_scores(before);
  p.keys("<F2>12/31/95 88 71.0 125\n");
  EXPECT_EQ(p.row(8), framed("   THE DATE IS OLDER THAN THE OLDEST OF YOUR CURRENT TWENTY SCORES."));
  p.keys("<F2>12/31/95 88 71.0 125\n<F1><F2>");
  EXPECT_EQ(p.file("scores"), joined(lines, 0, 19) + "1995 12 31 88  71.0  125 15.37\n");
  EXPECT_EQ(p.row(21), framed("    20     DEC-31-1995       88         71.0            125        15.37      "));
}

TEST(Recording, ANewRoundTakesAnEmptySlotWhereverItStands) {
  // Hand-edited files that load with empty slots before rounds: no round may go while one is free.
  const std::string empty_line = "1980 88 88 190 0.0 0 50.99\n";
  const std::vector<std::string> five = {"1996  5  1 85  72.0  113 13.00", "1996  4  1 86  72.0  113 14.00",
                                         "1996  3  1 87  72.0  113 15.00", "1996  2  1 88  72.0  113 16.00",
                                         "1996  1  1 89  72.0  113 17.00"};
  std::string empties_first;
  for (int n = 0; n < 15; ++n) empties_first += empty_line;
  for (const auto& l : five) empties_first += l + "\n";

  Program p;
  p.with_scores(empties_first);
  p.keys("<F2>6/1/96 90 72 113\n<F1><F2>");
  // The new round is the newest, so it leads the five in the stored file, which no longer has its
  // empty lines in front.
  std::vector<std::string> six = {"1996  6  1 90  72.0  113 18.00"};
  six.insert(six.end(), five.begin(), five.end());
  EXPECT_EQ(p.file("scores"), stored(six));
  EXPECT_FALSE(p.has_file("scores.bak")) << "the file loaded as sound";

  // Twenty rounds whose first line is garbage: nineteen load, and the new round makes twenty.
  const auto lines = lines_of(twenty_rounds());
  Program q;
  q.with_scores("garbage\n" + joined(lines, 1, 20));
  q.keys("<F2>12/1/96 88 71.0 125\n<F1><F2>");
  EXPECT_EQ(q.file("scores"), "1996 12  1 88  71.0  125 15.37\n" + joined(lines, 1, 20));
}

// Accepted rounds stay in memory until F2 at the record-another question. Each script leaves by
// another way, and the file must then match the original byte for byte.
TEST(Recording, ABatchLeftBeforeItsF2LeavesTheFileAsItWas) {
  const std::string before = twenty_rounds();
  const std::string batch = "<F2>12/1/96 88 71.0 125\n<F1>";
  struct Case {
    const char* rest;
    bool back_at_menu;
  } cases[] = {
      {"<F3>", true},  // the record-another question
      {"<AltQ>", false},
      {"<F1>q\n", false},  // a field of the next round
      {"<F1>12/2/96 m\n", true},
      {"<F1>12/2/96 90 G\n<F3>", true},         // the golfing terms, then the menu
      {"<F1>12/2/96 90 71.0 125\n<F3>", true},  // the next round's review
      {"<F1>12/2/96 90 71.0 125\n<AltQ>", false},
      {"<F1>12/2/96 90 71.0 125\n<F1><F3>", true},  // a second question
      {"<F1>12/2/96 90 71.0 125\n<F1>", false},     // the input ends
  };
  for (const Case& k : cases) {
    Program p;
    p.with_scores(before);
    // For scripts that end at the menu, F6 opens the score list. If the abandoned round were still
    // in memory, row 2 would show DEC-01-1996 instead of the stored NOV-20-1996.
    p.keys(batch + k.rest + (k.back_at_menu ? "<F6>" : ""));
    EXPECT_EQ(p.file("scores"), before) << k.rest;
    if (k.back_at_menu) {  // the menu entry loaded the stored history again
      EXPECT_EQ(p.row(2), framed("     1     NOV-20-1996       88         71.3            128        14.74      "))
          << k.rest;
    }
  }
}

TEST(Recording, F2AtTheQuestionStoresTheWholeBatchAndShowsTheList) {
  Program p;
  p.with_scores(empty_scores());
  // The dates are typed as June, August, July, so neither typing order nor its reverse matches the
  // newest-first order expected in the file.
  const std::string three = "<F2>6/15/96 85 72 113\n<F1><F1>8/2/96 92 71.3 128\n<F1><F1>7/4/96 79 70.5 121\n<F1>";
  p.keys(three);
  // The last round scores 79, below 80, so its review has one remark. That moves the question from
  // row 12, its place without remarks, to row 13.
  EXPECT_EQ(p.row(13), framed("   DO YOU WANT TO RECORD ANOTHER SCORE AT THIS TIME?."));
  EXPECT_EQ(p.file("scores"), empty_scores()) << "nothing stored before the F2";
  p.keys(three + "<F2>");
  EXPECT_EQ(p.file("scores"), stored({"1996  8  2 92  71.3  128 18.27", "1996  7  4 79  70.5  121  7.94",
                                      "1996  6 15 85  72.0  113 13.00"}));
  const std::vector<std::string> expected = {
      "╔═════════════════════════════ Most Recent Scores ═════════════════════════════╗",
      "║   ROUND #     DATE      ADJ. SCORE    RATING ◄COURSE► SLOPE   HAND. DIFF.    ║",
      framed("     1     AUG-02-1996       92         71.3            128        18.27      "),
      framed("     2     JUL-04-1996       79         70.5            121         7.94      "),
      framed("     3     JUN-15-1996       85         72.0            113        13.00      "),
      kSeparator,
      "╚═PRESS: F1 - GOLFING TERMS, F3 - MENU,F6 - DISP.HANDICAP INDEX, Alt-Q - QUIT ═╝",
  };
  for (int r = 0; r < static_cast<int>(expected.size()); ++r) EXPECT_EQ(p.row(r), expected[r]) << r;

  // The card of the same run dates the record by slot 0, not by the round typed last.
  Program card;
  // A fresh program is needed because the first one's file already holds the three rounds, and
  // replaying the script there would add them again.
  card.with_scores(empty_scores());
  card.keys(three + "<F2><F6><F7>113\n");
  EXPECT_NE(card.text().find("Effective Date: AUG-02-1996"), std::string::npos) << card.text();
}

// F2 on the review discards the round and asks for it afresh. Only the second version, accepted
// with F1, reaches the file.
TEST(Recording, F2OnTheReviewPlacesNothing) {
  Program p;
  p.with_scores(empty_scores());
  p.keys("<F2>6/15/96 85 72 113\n<F2>6/16/96 86 72 113\n<F1><F2>");
  EXPECT_EQ(p.file("scores"), stored({"1996  6 16 86  72.0  113 14.00"}));
}

TEST(Recording, TheScreensAfterAStoreUseTheDifferentialBeforeItsRounding) {
  // 70 at 68.0 and 103 gives 2.194175; 0.96 of it shows as 2.11, of the stored 2.19 as 2.10.
  Program p;
  p.with_scores(empty_scores());
  p.keys("<F2>1/1/96 70 68 103\n<F1><F2><F6>");
  EXPECT_EQ(p.file("scores"), stored({"1996  1  1 70  68.0  103  2.19"}));
  EXPECT_EQ(p.row(7), framed("       GIVES YOUR HANDICAP INDEX:                               2.11          "));
  // A new run reads the differential back from the file, where it has two decimals: 0.96 * 2.19 =
  // 2.1024, shown as 2.10. The first F6 opens the list from the menu and the second the index.
  p.keys("<F6><F6>");
  EXPECT_EQ(p.row(7), framed("       GIVES YOUR HANDICAP INDEX:                               2.10          "));
}

TEST(Recording, TheRecordAnotherBoxSitsRightBelowTheReview) {
  Review rv(Round{1996, 6, 15, 85, 72.0f, 113, 0}, empty_slots());
  // Drawn on the same console straight after the review, whose last row without remarks is 10, so
  // the box must take rows 11 to 13.
  draw_record_another(rv.c);
  EXPECT_EQ(rv.row(11), kTop);
  EXPECT_EQ(rv.row(12), framed("   DO YOU WANT TO RECORD ANOTHER SCORE AT THIS TIME?."));
  EXPECT_EQ(rv.row(13), kYesNo);
  EXPECT_EQ(rv.row(14), std::string(80, ' '));
}

}  // namespace
}  // namespace velk
