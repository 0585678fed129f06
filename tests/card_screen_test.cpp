#include "handicap/card_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::blank_row;
using test::first_rounds;
using test::fixture_file;
using test::fixture_screen;
using test::lines_of;
using test::Program;
using test::scores_of;

// One row of the card's frame on the card screen.
std::string card_row(const std::string& line) {
  // The borders and margins take 48 columns, so the line passed in has to be 32 wide to make a
  // full row of 80.
  return "║" + std::string(23, ' ') + "║" + line + "║" + std::string(21, ' ') + "║";
}

// --- The handicap card ----------------------------------------------------------------------

constexpr const char* kCardAt125 = "<F6><F6><F7>125\n";

// The cursor is left at the start of row 23, the first row under the frame and the one a printer
// notice uses.
TEST(Card, TwentyRoundsMarkTheTenLowestDifferentials) {
  Program p;
  p.with_scores(first_rounds(20)).keys(kCardAt125);
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  EXPECT_EQ(p.cursor_row(), 23);
  EXPECT_EQ(p.cursor_col(), 0);
}

// Marks are handed out by score, not by round. Here the 90 with differential 8.02 is among the ten
// best and the 90 with 35.51 is not, yet the single mark for 90 goes to the newest cell holding
// it, cell 0, and the older 90 in cell 7 stays bare.
TEST(Card, MarksGoToTheMostRecentCellsOfAScore) {
  const std::vector<std::string> repeated = {
      "1996 10  5 90  68.0  70 35.51",  // highest differential: not among the ten
      "1996  9 28 84  71.0  120 12.24", "1996  9 21 88  72.5  125 14.01", "1996  9 14 86  70.8  118 14.56",
      "1996  9  7 83  71.2  121 11.02", "1996  8 31 87  72.1  113 14.90", "1996  8 24 82  70.5  119 10.92",
      "1996  8 17 90  79.0  155  8.02",  // the same score, the lowest differential
      "1996  8 10 85  71.9  122 12.13", "1996  8  3 89  72.4  117 16.03", "1996  7 27 81  70.1  116 10.62",
      "1996  7 20 97  68.2  96 33.90",  // second highest: not among the ten
  };
  std::vector<std::string> repeated_999 = repeated;
  // Both rounds of 90 become 999, so the expected marks fall in the same cells as before.
  repeated_999[0] = "1996 10  5 999  68.0  70 35.51";
  repeated_999[7] = "1996  8 17 999  79.0  155  8.02";
  const std::vector<std::string> twenty = lines_of(fixture_file("handicap/twenty.scores"));
  std::vector<std::string> with_190(twenty.begin(), twenty.begin() + 7);
  // Replaces the round of 115. Its cell turns to 0, while the other six rounds, fewer than ten,
  // are all still marked.
  with_190[3] = "1996  9  7 190  73.6  134 34.91";

  struct Case {
    const char* what;
    std::vector<std::string> rounds;
    std::vector<std::string> lines;  // card lines 7 to 10
  } cases[] = {
      {"a repeated score",
       repeated,
       {"    90*  84*  88*  86*  83*     ", "    87*  82*  90   85*  89*     ", "    81*  97    0    0    0      ",
        "     0    0    0    0    0      "}},
      // A spent row must match no cell, not even one holding the score 999.
      {"a repeated score of 999",
       repeated_999,
       {"   999*  84*  88*  86*  83*     ", "    87*  82* 999   85*  89*     ", "    81*  97    0    0    0      ",
        "     0    0    0    0    0      "}},
      {"seven rounds",
       std::vector<std::string>(twenty.begin(), twenty.begin() + 7),
       {"   121*  99* 103* 115*  96*     ", "    94* 113*   0    0    0      ", "     0    0    0    0    0      ",
        "     0    0    0    0    0      "}},
      {"three rounds",
       std::vector<std::string>(twenty.begin(), twenty.begin() + 3),
       {"   121*  99* 103*   0    0      ", "     0    0    0    0    0      ", "     0    0    0    0    0      ",
        "     0    0    0    0    0      "}},
      // A round whose score is the empty slot's gets an empty cell, never marked.
      {"a round scored 190",
       with_190,
       {"   121*  99* 103*   0   96*     ", "    94* 113*   0    0    0      ", "     0    0    0    0    0      ",
        "     0    0    0    0    0      "}},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of(c.rounds)).keys(kCardAt125);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.row(12 + k), card_row(c.lines[k])) << c.what << ", card line " << 7 + k;
  }
}

TEST(Card, IndexAndCourseHandicapLines) {
  struct Case {
    std::vector<std::string> rounds;
    const char* slope;
    std::string index_line, handicap_line;
  } cases[] = {
      {lines_of(fixture_file("handicap/twenty.scores")), "113", "  Handicap Index:       16.99   ",
       "  Avg. Course Handicap: 17      "},
      {lines_of(fixture_file("handicap/twenty.scores")), "55", "  Handicap Index:       16.99   ",
       "  Home Course Handicap:  8      "},
      {{"1996  6 20 85  72.0  113 -1.25"},
       "113",
       "  Handicap Index:       +1.20   ",
       "  Avg. Course Handicap: +1      "},
      {{"1996  6 20 85  72.0  113 -2.71"},
       "113",
       "  Handicap Index:       +2.60   ",
       "  Avg. Course Handicap: +3      "},
      {{"1996  6 20 85  72.0  113  0.00"},
       "125",
       "  Handicap Index:        0.00   ",
       "  Home Course Handicap:  0      "},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of(c.rounds)).keys(std::string("<F6><F6><F7>") + c.slope + "\n");
    EXPECT_EQ(p.row(9), card_row(c.index_line)) << c.rounds[0] << " at " << c.slope;
    EXPECT_EQ(p.row(10), card_row(c.handicap_line)) << c.rounds[0] << " at " << c.slope;
  }
}

// The second print is there because a first one that disturbed the cells or the marks would show
// up in the next card or on the screen after it.
TEST(Card, PrintingTwiceSendsTheSameCardAndKeepsTheMarks) {
  Program p;
  p.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<F7><F7>");
  const std::string card = fixture_file("handicap/card_twenty.prn");
  ASSERT_EQ(p.printer().printed.size(), 2u);
  EXPECT_EQ(p.printer().printed[0], card);
  EXPECT_EQ(p.printer().printed[1], card);
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
}

TEST(Card, ANotPrintedNoticeLastsUntilTheCardIsLeft) {
  Program p;
  p.printer().refuse = "the printer is out of paper";
  // Limits the refusal to one attempt; the reason stays set, so the count has to be renewed before
  // each later script that needs a refusal.
  p.printer().refusals = 1;
  p.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<F7>");
  EXPECT_EQ(p.row(23), " THE CARD WAS NOT PRINTED: the printer is out of paper" + std::string(26, ' '));
  // Back through the menu to a new card: the old reason is gone, and the card prints.
  p.printer().refusals = 1;
  // This script ends on the new card without printing again, so a notice still on row 23 could
  // only be the old one.
  p.keys(std::string(kCardAt125) + "<F7><F3>" + kCardAt125);
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  p.printer().refusals = 1;
  p.keys(std::string(kCardAt125) + "<F7><F3>" + kCardAt125 + "<F7>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  // Three attempts were refused over the three scripts, and only the last one went through.
  EXPECT_EQ(p.printer().printed.size(), 1u);
}

TEST(Card, OnPaperEveryControlByteOfTheNameIsABlank) {
  // A hand-made name.fil: ESC, BEL and the 8-bit CSI would drive the printer.
  Program p;
  // The literal is split after \x9b because a hex escape takes in every hex digit that follows,
  // and the 5 would become part of it.
  p.with_file("name.fil",
              "Pat\x1b[2J\a\x9b"
              "5iGolfer\n");
  p.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<F7>");
  ASSERT_EQ(p.printer().printed.size(), 1u);
  const std::string& card = p.printer().printed[0];
  // Each control byte becomes exactly one blank, so the name keeps its length and the right border
  // its column: one blank for ESC, then two for BEL and 0x9B. The printable [2J after ESC stays.
  EXPECT_NE(card.find("=  For: Pat [2J  5iGolfer        =\n"), std::string::npos) << card;
  // A newline and 0x20 to 0x7E are the sole bytes allowed on paper, over the whole card and not
  // just in the name.
  for (unsigned char ch : card) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
}

TEST(Card, OnlyMenuPrintAndQuitAct) {
  Program p;
  // The keys that do something on other screens, a letter and Enter must all leave the card as it
  // is and send nothing to the printer.
  p.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<F1><F2><F6><F8>x\n");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  EXPECT_TRUE(p.printer().printed.empty());
  Program q;
  q.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<AltQ>");
  test::expect_only_end_of_velk(q);
}

// Marking needs the rounds by differential, whereas the list and the file keep them by date. Both
// are checked after a print and a return through the menu, so the card's order must not leak into
// either.
TEST(Card, LeavingBringsBackTheHistoryAsStored) {
  const std::string stored = first_rounds(20);
  Program p;
  p.with_scores(stored).keys(std::string(kCardAt125) + "<F7><F3><F6>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/list_20.txt"));
  EXPECT_EQ(p.file("scores"), stored);
  // And the next card is marked afresh from it.
  Program again;
  // After F3 the menu is showing, and the same keys as at the start lead to the card once more.
  again.with_scores(stored).keys(std::string(kCardAt125) + "<F3><F6><F6><F7>125\n");
  EXPECT_EQ(again.rows(), fixture_screen("handicap/card_twenty.txt"));
}

// --- Values wider than their fields ---------------------------------------------------------

TEST(WideValues, TheCardKeepsItsRightBorder) {
  // The first case averages all six differentials, 4677 / 6 = 779.5, and 0.96 of that is 748.32.
  // Its five four-digit cells take up all 32 columns, with no blank left before the border. The
  // second gives -11.52 x 155 / 113 = -15.8, shown as +16.
  struct Case {
    std::vector<std::string> rounds;
    const char* slope;
    std::vector<std::string> lines;  // card lines 4, 5 and 7
  } cases[] = {
      {{"1996 10  9 1004  72.0  113 932.00", "1996 10  8 1003  72.0  113 931.00", "1996 10  7 1002  72.0  113 930.00",
        "1996 10  6 1001  72.0  113 929.00", "1996 10  5 1000  72.0  113 928.00", "1996  9 30 99  72.0  113 27.00"},
       "113",
       {"  Handicap Index:       748.32  ", "  Avg. Course Handicap: 748     ", "   1004* 1003* 1002* 1001* 1000*"}},
      {{"1996  6 20 85  72.0  113 -12.00"},
       "155",
       {"  Handicap Index:       +11.52  ", "  Home Course Handicap: +16     ", "    85*   0    0    0    0      "}},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of(c.rounds)).keys(std::string("<F6><F6><F7>") + c.slope + "\n");
    EXPECT_EQ(p.row(9), card_row(c.lines[0])) << c.rounds[0];
    EXPECT_EQ(p.row(10), card_row(c.lines[1])) << c.rounds[0];
    EXPECT_EQ(p.row(12), card_row(c.lines[2])) << c.rounds[0];
  }
}

// --- The card screen when the printer refuses -----------------------------------------------

// Twenty rounds, the card at a home slope of 125, then F7 for the printer.
constexpr const char* kPrintTheCard = "<F6><F6><F7>125\n<F7>";

TEST(CardNotPrinted, TheCardComesBackWithTheReasonUnderTheFrame) {
  Program p;
  p.printer().refuse = "lp: Error - no default destination available.";
  p.with_scores(fixture_file("handicap/twenty.scores")).keys(kPrintTheCard);
  std::vector<std::string> rows = p.rows();
  const std::vector<std::string> card = fixture_screen("handicap/card_twenty.txt");
  // Rows 0 to 22 are the framed card, which must come back unchanged; the notice may touch row 23
  // only.
  for (int r = 0; r <= 22; ++r) EXPECT_EQ(rows[r], card[r]) << "row " << r;
  EXPECT_EQ(rows[23], " THE CARD WAS NOT PRINTED: lp: Error - no default destination available." + std::string(8, ' '));
  EXPECT_EQ(rows[24], std::string(80, ' '));
  EXPECT_TRUE(p.printer().printed.empty());
}

TEST(CardNotPrinted, ALongReasonStaysOnItsRow) {
  Program p;
  p.printer().refuse = "/very/long/path/" + std::string(80, 'x') + ": Permission denied";
  p.with_scores(fixture_file("handicap/twenty.scores")).keys(kPrintTheCard);
  // The notice's opening takes 27 columns, so 49 characters of the reason fit before the dots: the
  // path's 16 and 33 of the x. The last column stays blank, and nothing may run on into row 24.
  EXPECT_EQ(p.row(23), " THE CARD WAS NOT PRINTED: /very/long/path/" + std::string(33, 'x') + "... ");
  EXPECT_EQ(p.row(24), std::string(80, ' '));
}

TEST(CardNotPrinted, APrintedCardBringsNoNotice) {
  Program p;
  p.with_scores(fixture_file("handicap/twenty.scores")).keys(kPrintTheCard);
  // The fixture includes the rows below the frame, so this also shows that no notice is left
  // there.
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  EXPECT_EQ(p.printer().printed.size(), 1u);
}

}  // namespace
}  // namespace velk
