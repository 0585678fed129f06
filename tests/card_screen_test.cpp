#include <gtest/gtest.h>

#include "base/format.h"
#include "handicap/card_screen.h"
#include "handicap/course.h"
#include "handicap/handicap_information.h"
#include "model/card_cells.h"
#include "model/slots.h"
#include "model/classic_index.h"
#include "model/round.h"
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
  return "║" + std::string(23, ' ') + "║" + line + "║" + std::string(21, ' ') + "║";
}

// --- Most Recent Scores ---------------------------------------------------------------------

TEST(ScoresList, DisplayModeShowsTheNoticeOfItsCount) {
  struct Case {
    int rounds;
    const char* screen;
  } cases[] = {{0, "list_00.txt"}, {1, "list_01.txt"}, {4, "list_04.txt"},  {5, "list_05.txt"},
               {9, "list_09.txt"}, {10, "list_10.txt"}, {20, "list_20.txt"}};
  for (const Case& c : cases) {
    Program p;
    p.with_scores(first_rounds(c.rounds)).keys("<F6>");
    EXPECT_EQ(p.rows(), fixture_screen("handicap/" + std::string(c.screen))) << c.rounds << " rounds";
  }
}

TEST(ScoresList, WithoutRoundsOnlyTermsMenuAndQuitAct) {
  Program p;
  p.with_scores(first_rounds(0)).keys("<F6><F6><F7>3\nx<PgDn>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/list_00.txt"));
  Program menu;
  menu.with_scores(first_rounds(0)).keys("<F6><F3>");
  EXPECT_EQ(menu.rows(), fixture_screen("screens/menu.txt"));
  Program terms;
  terms.with_scores(first_rounds(0)).keys("<F6><F1>");
  EXPECT_EQ(terms.rows(), fixture_screen("screens/terms1.txt"));
  Program quit;
  quit.with_scores(first_rounds(0)).keys("<F6><AltQ>");
  test::expect_only_end_of_velk(quit);
}

TEST(ScoresList, ChangeModeAsksForTheRoundNumberWithoutANotice) {
  struct Case {
    int rounds;
    const char* screen;
    int row, col;  // where the round number is typed
  } cases[] = {{0, "list_00_change.txt", 6, 51}, {4, "list_04_change.txt", 7, 71}, {20, "list_20_change.txt", 23, 71}};
  for (const Case& c : cases) {
    Program p;
    p.with_scores(first_rounds(c.rounds)).keys("<F4>");
    EXPECT_EQ(p.rows(), fixture_screen("handicap/" + std::string(c.screen))) << c.rounds << " rounds";
    EXPECT_EQ(p.cursor_row(), c.row) << c.rounds << " rounds";
    EXPECT_EQ(p.cursor_col(), c.col) << c.rounds << " rounds";
  }
  for (int n : {1, 5, 9}) {
    Program p;
    p.with_scores(first_rounds(n)).keys("<F4>");
    EXPECT_EQ(p.row(n + 3), "╚══       KEY IN: ROUND #  TO CHANGE, or M - MENU - AND PRESS ENTER:>>       ══╝");
    for (int r = n + 4; r < kRows; ++r) EXPECT_EQ(p.row(r), blank_row()) << n << " rounds, row " << r;
  }
  // With nothing to change, typed letters and digits are keys that do nothing.
  Program p;
  p.with_scores(first_rounds(0)).keys("<F4>3\nm\n<F6>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/list_00_change.txt"));
}

TEST(ScoresList, OnlyTheMonthTellsAnEmptySlot) {
  Program p;
  p.with_scores(scores_of({
      "1996 10  5 121  70.0  144 40.02",
      "1980 88 88 190 0.0 0 50.99",
      "1996  9 14 103  68.9  126 30.58",
      "1996  9  7 190  0.0  0 50.99",  // a month of its own: listed
      "1995 88  7 85  72.0  113 13.00",  // month 88: empty, whatever else it holds
  }));
  p.keys("<F6>");
  const std::vector<std::string> expected = {
      "╔═════════════════════════════ Most Recent Scores ═════════════════════════════╗",
      "║   ROUND #     DATE      ADJ. SCORE    RATING ◄COURSE► SLOPE   HAND. DIFF.    ║",
      "║     1     OCT-05-1996      121         70.0            144        40.02      ║",
      "║     2     SEP-14-1996      103         68.9            126        30.58      ║",
      "║     3     SEP-07-1996      190         0.0              0        50.99       ║",
      "╠══════════════════════════════════════════════════════════════════════════════╣",
      "╚═PRESS: F1 - GOLFING TERMS, F3 - MENU,F6 - DISP.HANDICAP INDEX, Alt-Q - QUIT ═╝",
      blank_row(),
      "                        THESE ARE YOUR LAST 3 SCORES. SINCE                     ",
      " YOU HAVE ONLY 3 SCORES, YOUR HANDICAP INDEX WILL BE BASED ON YOUR BEST SCORE.  ",
      blank_row(),
  };
  std::vector<std::string> rows = p.rows();
  for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(rows[r], expected[r]) << "row " << r;
}

// --- Handicap Information -------------------------------------------------------------------

TEST(HandicapInformation, UsesTheBestRoundsOfItsBand) {
  // Twenty rounds show 17.70 as the average: summed in single precision from the lowest
  // differential up. A sum in double, or from the highest down, shows 17.69.
  struct Case {
    int rounds;
    const char* screen;
  } cases[] = {{1, "index_01.txt"},  {4, "index_04.txt"},  {5, "index_05.txt"},
               {10, "index_10.txt"}, {11, "index_11.txt"}, {20, "index_20.txt"}};
  for (const Case& c : cases) {
    Program p;
    p.with_scores(first_rounds(c.rounds)).keys("<F6><F6>");
    EXPECT_EQ(p.rows(), fixture_screen("handicap/" + std::string(c.screen))) << c.rounds << " rounds";
  }
}

TEST(HandicapInformation, ANegativeIndexIsAPlusHandicap) {
  struct Case {
    std::vector<std::string> rounds;
    int average_row;
    std::string average, index;
  } cases[] = {
      {{"1996  6 20 70  72.5  130 -3.00", "1996  6 19 70  72.5  130 -2.00", "1996  6 18 70  72.5  130 -1.25",
        "1996  6 17 70  72.5  130  0.50", "1996  6 16 70  72.5  130 -0.50"},
       9,
       "║       THE AVERAGE OF 05 HANDICAP DIFFERENTIALS IS:            -1.25          ║",
       "║       GIVES YOUR HANDICAP INDEX:                              +1.20          ║"},
      // Between -0.005 and 0 the index is still a plus handicap.
      {{"1996  6 20 72  72.0  130 -0.02", "1996  6 19 72  72.0  130  0.00", "1996  6 18 72  72.0  130  0.00",
        "1996  6 17 72  72.0  130  0.00", "1996  6 16 72  72.0  130  0.00"},
       9,
       "║       THE AVERAGE OF 05 HANDICAP DIFFERENTIALS IS:            -0.00          ║",
       "║       GIVES YOUR HANDICAP INDEX:                              +0.00          ║"},
      {{"1996  6 20 72  72.0  130  0.00"},
       5,
       "║       YOUR BEST HANDICAP DIFFERENTIAL IS:                      0.00          ║",
       "║       GIVES YOUR HANDICAP INDEX:                               0.00          ║"},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of(c.rounds)).keys("<F6><F6>");
    EXPECT_EQ(p.row(c.average_row), c.average) << c.rounds[0];
    EXPECT_EQ(p.row(c.average_row + 2), c.index) << c.rounds[0];
  }
}

TEST(HandicapInformation, OtherKeysDoNothing) {
  Program p;
  p.with_scores(first_rounds(20)).keys("<F6><F6><F1><F2><F4><F6><PgDn>x\n");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/index_20.txt"));
}

TEST(HandicapInformation, TheRankingStaysInMemory) {
  const std::string stored = first_rounds(20);
  Program p;
  p.with_scores(stored).keys("<F6><F6><F3><F6>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/list_20.txt"));
  EXPECT_EQ(p.file("scores"), stored);
}

// --- The slope prompt -----------------------------------------------------------------------

const std::string kPromptEnter = "║   AND PRESS ENTER:              >>>>>" + std::string(40, ' ') + "║";

TEST(SlopePrompt, AsksForTheHomeCourseOrAnySlope) {
  struct Case {
    const char* key;
    std::string first_line;
  } cases[] = {
      {"<F7>", "║   KEY IN: The SLOPE OF YOUR HOME COURSE OR 113 (FOR AND AVERAGE HANDICAP)    ║"},
      {"<F8>", "║   KEY IN: A SLOPE TO COMPUTE A HANDICAP OR 113 (FOR AND AVERAGE HANDICAP)    ║"},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(first_rounds(20)).keys(std::string("<F6><F6>") + c.key);
    std::vector<std::string> expected = {
        "╔══════════════════════════════════════════════════════════════════════════════╗",
        c.first_line,
        kPromptEnter,
        "╠══════════════════════════════════════════════════════════════════════════════╣",
        "╚══════════════════  G - GOLFING TERMS,  M - MENU,  Q - QUIT ══════════════════╝",
    };
    while (expected.size() < kRows) expected.push_back(blank_row());
    EXPECT_EQ(p.rows(), expected) << c.key;
    EXPECT_EQ(p.cursor_row(), 2);
    EXPECT_EQ(p.cursor_col(), 39);
  }
}

TEST(SlopePrompt, AcceptsFiftyFiveToOneFiftyFiveFromTheFirstFiveCharacters) {
  struct Case {
    const char* word;
    std::string panel_row;
  } cases[] = {
      {"55", "║                     FOR A SLOPE OF 55 YOUR HANDICAP IS  5                    ║"},
      {"155", "║                     FOR A SLOPE OF 155 YOUR HANDICAP IS 14                   ║"},
      {"0113", "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS 10                   ║"},
      {"00113", "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS 10                   ║"},
      {"001130", "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS 10                   ║"},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of({"1996  6 20 85  72.0  113 10.42"})).keys(std::string("<F6><F6><F8>") + c.word + "\n");
    EXPECT_EQ(p.row(1), c.panel_row) << c.word;
  }
}

TEST(SlopePrompt, RefusesOtherWordsOnRowSixAndAsksAgain) {
  for (std::string word : {"54", "156", "0", "113x", "+113", "1.5", "65649"}) {
    Program p;
    p.with_scores(first_rounds(20)).keys("<F6><F6><F8>" + word + "\n");
    std::string message = "   SLOPE OF " + word + " IS INVALID, PLEASE TRY AGAIN.";
    EXPECT_EQ(p.row(6), message + std::string(80 - message.size(), ' ')) << word;
    std::string echoed = "║   AND PRESS ENTER:              >>>>>" + word;
    EXPECT_EQ(p.row(2), echoed + std::string(40 - word.size(), ' ') + "║") << word;
    EXPECT_EQ(p.row(1), "║   KEY IN: A SLOPE TO COMPUTE A HANDICAP OR 113 (FOR AND AVERAGE HANDICAP)    ║");
    EXPECT_EQ(p.cursor_row(), 2) << word;
    EXPECT_EQ(p.cursor_col(), 39) << word;
  }
}

TEST(SlopePrompt, AnEarlierAttemptLeavesItsTraces) {
  Program p;
  p.with_scores(first_rounds(20)).keys("<F6><F6><F7>1555555\n54\n");
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>5455555" + std::string(33, ' ') + "║");
  EXPECT_EQ(p.row(6), "   SLOPE OF 54 IS INVALID, PLEASE TRY AGAIN.GAIN." + std::string(31, ' '));
  // A shorter valid word is still taken whole.
  Program q;
  q.with_scores(scores_of({"1996  6 20 85  72.0  113 10.42"})).keys("<F6><F6><F8>1555555\n99\n");
  EXPECT_EQ(q.row(1), "║                     FOR A SLOPE OF 99 YOUR HANDICAP IS  9                    ║");
}

TEST(SlopePrompt, FirstLetterEscapes) {
  enum class To { kTerms, kMenu, kQuit };
  struct Case {
    const char* word;
    To to;
  } cases[] = {{"g", To::kTerms}, {"G113", To::kTerms}, {"m", To::kMenu},
               {"Mary", To::kMenu}, {"q", To::kQuit},     {"quit", To::kQuit}};
  for (const Case& c : cases) {
    for (const char* request : {"<F7>", "<F8>"}) {
      Program p;
      p.with_scores(first_rounds(20)).keys(std::string("<F6><F6>") + request + c.word + "\n");
      switch (c.to) {
        case To::kTerms: EXPECT_EQ(p.rows(), fixture_screen("screens/terms1.txt")) << c.word; break;
        case To::kMenu: EXPECT_EQ(p.rows(), fixture_screen("screens/menu.txt")) << c.word; break;
        case To::kQuit: test::expect_only_end_of_velk(p); break;
      }
    }
  }
}

// --- The playing-handicap panel ---------------------------------------------------------------

TEST(PlayingHandicap, ThePanel) {
  Program p;
  p.with_scores(first_rounds(20)).keys("<F6><F6><F8>125\n<F7><F8><F6>");
  std::vector<std::string> expected = {
      "╔══════════════════════════════════════════════════════════════════════════════╗",
      "║                     FOR A SLOPE OF 125 YOUR HANDICAP IS 19                   ║",
      "╠══════════════════════════════════════════════════════════════════════════════╣",
      "╚════════════════ F1 - GOLFING TERMS, F3 - MENU, Alt-Q - QUIT ═════════════════╝",
  };
  while (expected.size() < kRows) expected.push_back(blank_row());
  EXPECT_EQ(p.rows(), expected);
  Program terms;
  terms.with_scores(first_rounds(20)).keys("<F6><F6><F8>125\n<F1>");
  EXPECT_EQ(terms.rows(), fixture_screen("screens/terms1.txt"));
}

TEST(PlayingHandicap, TheValueFieldKeepsTheBorderInColumn79) {
  const std::vector<std::string> eight_a = {
      "1996  8 28 80  72.0  113 21.49", "1996  8 27 81  72.0  113 11.94", "1996  8 26 82  72.0  113  8.99",
      "1996  8 25 83  72.0  113  8.64", "1996  8 24 84  72.0  113  8.05", "1996  8 23 85  72.0  113  8.03",
      "1996  8 22 86  72.0  113  6.08", "1996  8 21 87  72.0  113  5.88"};
  const std::vector<std::string> eight_b = {
      "1996  8 28 80  72.0  113 11.03", "1996  8 27 81  72.0  113  9.97", "1996  8 26 82  72.0  113  6.53",
      "1996  8 25 83  72.0  113  6.50", "1996  8 24 84  72.0  113  6.46", "1996  8 23 85  72.0  113  6.24",
      "1996  8 22 86  72.0  113  5.82", "1996  8 21 87  72.0  113  3.95"};
  struct Case {
    std::vector<std::string> rounds;
    const char* slope;
    std::string row;
  } cases[] = {
      // index -2.6016
      {{"1996  6 20 85  72.0  113 -2.71"}, "113",
       "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS +3                   ║"},
      // index -0.2976: a plus sign and a zero
      {{"1996  6 20 85  72.0  113 -0.31"}, "113",
       "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS +0                   ║"},
      {{"1996  6 20 85  72.0  113  0.00"}, "113",
       "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS  0                   ║"},
      // index 9.492 and 6.78: 125 times either, over 113, is exactly 10.5 and 7.5 in single
      // precision; an exact half goes to the even neighbour.
      {eight_a, "125", "║                     FOR A SLOPE OF 125 YOUR HANDICAP IS 10                   ║"},
      {eight_b, "125", "║                     FOR A SLOPE OF 125 YOUR HANDICAP IS  8                   ║"},
      // index 10.0032 at a two-digit slope: 8.41
      {{"1996  6 20 85  72.0  113 10.42"}, "95",
       "║                     FOR A SLOPE OF 95 YOUR HANDICAP IS  8                    ║"},
      {{"1996  6 20 85  72.0  113 10.42"}, "125",
       "║                     FOR A SLOPE OF 125 YOUR HANDICAP IS 11                   ║"},
      // index 115.2: a wider number is shown in full
      {{"1996  6 20 85  72.0  113 120.00"}, "155",
       "║                     FOR A SLOPE OF 155 YOUR HANDICAP IS 158                  ║"},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of(c.rounds)).keys(std::string("<F6><F6><F8>") + c.slope + "\n");
    EXPECT_EQ(p.row(1), c.row) << c.rounds[0] << " at " << c.slope;
  }
}

// --- The handicap card ----------------------------------------------------------------------

constexpr const char* kCardAt125 = "<F6><F6><F7>125\n";

TEST(Card, TwentyRoundsMarkTheTenLowestDifferentials) {
  Program p;
  p.with_scores(first_rounds(20)).keys(kCardAt125);
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  EXPECT_EQ(p.cursor_row(), 23);
  EXPECT_EQ(p.cursor_col(), 0);
}

TEST(Card, MarksGoToTheMostRecentCellsOfAScore) {
  const std::vector<std::string> repeated = {
      "1996 10  5 90  68.0  70 35.51",  // highest differential: not among the ten
      "1996  9 28 84  71.0  120 12.24",  "1996  9 21 88  72.5  125 14.01", "1996  9 14 86  70.8  118 14.56",
      "1996  9  7 83  71.2  121 11.02",  "1996  8 31 87  72.1  113 14.90", "1996  8 24 82  70.5  119 10.92",
      "1996  8 17 90  79.0  155  8.02",  // the same score, the lowest differential
      "1996  8 10 85  71.9  122 12.13",  "1996  8  3 89  72.4  117 16.03", "1996  7 27 81  70.1  116 10.62",
      "1996  7 20 97  68.2  96 33.90",   // second highest: not among the ten
  };
  std::vector<std::string> repeated_999 = repeated;
  repeated_999[0] = "1996 10  5 999  68.0  70 35.51";
  repeated_999[7] = "1996  8 17 999  79.0  155  8.02";
  const std::vector<std::string> twenty = lines_of(fixture_file("handicap/twenty.scores"));
  std::vector<std::string> with_190(twenty.begin(), twenty.begin() + 7);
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
      {{"1996  6 20 85  72.0  113 -1.25"}, "113", "  Handicap Index:       +1.20   ",
       "  Avg. Course Handicap: +1      "},
      {{"1996  6 20 85  72.0  113 -2.71"}, "113", "  Handicap Index:       +2.60   ",
       "  Avg. Course Handicap: +3      "},
      {{"1996  6 20 85  72.0  113  0.00"}, "125", "  Handicap Index:        0.00   ",
       "  Home Course Handicap:  0      "},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of(c.rounds)).keys(std::string("<F6><F6><F7>") + c.slope + "\n");
    EXPECT_EQ(p.row(9), card_row(c.index_line)) << c.rounds[0] << " at " << c.slope;
    EXPECT_EQ(p.row(10), card_row(c.handicap_line)) << c.rounds[0] << " at " << c.slope;
  }
}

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
  p.printer().refusals = 1;
  p.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<F7>");
  EXPECT_EQ(p.row(23), " THE CARD WAS NOT PRINTED: the printer is out of paper" + std::string(26, ' '));
  // Back through the menu to a new card: the old reason is gone, and the card prints.
  p.printer().refusals = 1;
  p.keys(std::string(kCardAt125) + "<F7><F3>" + kCardAt125);
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  p.printer().refusals = 1;
  p.keys(std::string(kCardAt125) + "<F7><F3>" + kCardAt125 + "<F7>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  EXPECT_EQ(p.printer().printed.size(), 1u);
}

TEST(Card, OnPaperEveryControlByteOfTheNameIsABlank) {
  // A hand-made name.fil: ESC, BEL and the 8-bit CSI would drive the printer.
  Program p;
  p.with_file("name.fil", "Pat\x1b[2J\a\x9b" "5iGolfer\n");
  p.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<F7>");
  ASSERT_EQ(p.printer().printed.size(), 1u);
  const std::string& card = p.printer().printed[0];
  EXPECT_NE(card.find("=  For: Pat [2J  5iGolfer        =\n"), std::string::npos) << card;
  for (unsigned char ch : card) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
}

TEST(Card, OnlyMenuPrintAndQuitAct) {
  Program p;
  p.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<F1><F2><F6><F8>x\n");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/card_twenty.txt"));
  EXPECT_TRUE(p.printer().printed.empty());
  Program q;
  q.with_scores(first_rounds(20)).keys(std::string(kCardAt125) + "<AltQ>");
  test::expect_only_end_of_velk(q);
}

TEST(Card, LeavingBringsBackTheHistoryAsStored) {
  const std::string stored = first_rounds(20);
  Program p;
  p.with_scores(stored).keys(std::string(kCardAt125) + "<F7><F3><F6>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/list_20.txt"));
  EXPECT_EQ(p.file("scores"), stored);
  // And the next card is marked afresh from it.
  Program again;
  again.with_scores(stored).keys(std::string(kCardAt125) + "<F3><F6><F6><F7>125\n");
  EXPECT_EQ(again.rows(), fixture_screen("handicap/card_twenty.txt"));
}

// --- Values wider than their fields ---------------------------------------------------------

TEST(WideValues, ScoresListRowsKeepTheirBorder) {
  Program p;
  p.with_scores(scores_of({"1996 10  5 1000  72.0  113 928.00", "1996  9 28 160  70.0  100 101.70",
                           "1996  9 21 60  72.0  113 -12.00"}));
  p.keys("<F6>");
  EXPECT_EQ(p.row(2), "║     1     OCT-05-1996      1000         72.0            113        928.00    ║");
  EXPECT_EQ(p.row(3), "║     2     SEP-28-1996      160         70.0            100        101.70     ║");
  EXPECT_EQ(p.row(4), "║     3     SEP-21-1996       60         72.0            113        -12.00     ║");
}

TEST(WideValues, HandicapInformationRowsKeepTheirBorder) {
  struct Case {
    std::string round;
    std::vector<std::string> rows;  // rows 2 to 7
  } cases[] = {
      {"1996 10  5 1190  70.0  100 120.00",
       {"║     OCT-05-1996      1190           70.0            100           120.00     ║",
        "╠══════════════════════════════════════════════════════════════════════════════╣",
        "║                               THIS IS YOUR BEST SCORE                        ║",
        "║       YOUR BEST HANDICAP DIFFERENTIAL IS:                     120.00         ║",
        "║       MULTIPLYING BY 96 PERCENT:                               x.96          ║",
        "║       GIVES YOUR HANDICAP INDEX:                              115.20         ║"}},
      {"1996  9 28 60  72.0  113 -12.00",
       {"║     SEP-28-1996       60           72.0            113           -12.00      ║",
        "╠══════════════════════════════════════════════════════════════════════════════╣",
        "║                               THIS IS YOUR BEST SCORE                        ║",
        "║       YOUR BEST HANDICAP DIFFERENTIAL IS:                     -12.00         ║",
        "║       MULTIPLYING BY 96 PERCENT:                               x.96          ║",
        "║       GIVES YOUR HANDICAP INDEX:                              +11.52         ║"}},
  };
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of({c.round})).keys("<F6><F6>");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(p.row(2 + k), c.rows[k]) << c.round << ", row " << 2 + k;
  }
}

TEST(WideValues, TheCardKeepsItsRightBorder) {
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

}  // namespace
}  // namespace velk
