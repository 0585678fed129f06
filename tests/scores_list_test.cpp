/*
 * Plays key scripts through the whole program and compares the screen they end on with fixture
 * files or with rows written out here. F6 opens the list of rounds in display mode and F4 opens it
 * in change mode. A case first sets its stored rounds with with_scores, then plays its keys, and
 * only then reads rows or cursor. A separate Program for each script keeps one script's screen and
 * stored rounds out of the next.
 */
#include "handicap/scores_list.h"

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
using test::fixture_screen;
using test::Program;
using test::scores_of;

// --- Most Recent Scores ---------------------------------------------------------------------

TEST(ScoresList, DisplayModeShowsTheNoticeOfItsCount) {
  struct Case {
    int rounds;
    const char* screen;
  } cases[] = {{0, "list_00.txt"}, {1, "list_01.txt"},  {4, "list_04.txt"}, {5, "list_05.txt"},
               {9, "list_09.txt"}, {10, "list_10.txt"}, {20, "list_20.txt"}};
  for (const Case& c : cases) {
    Program p;
    p.with_scores(first_rounds(c.rounds)).keys("<F6>");
    EXPECT_EQ(p.rows(), fixture_screen("handicap/" + std::string(c.screen))) << c.rounds << " rounds";
  }
}

// With rounds stored, a second F6 would lead on to the handicap page and F7 there to a course
// slope field. The screen staying at list_00.txt shows that neither opens from an empty list, and
// that the typed 3, Enter, x and PgDn are ignored too.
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
    // With rounds, the prompt's row is their count plus 3, counted from 0: a title, a heading, the
    // rounds and a rule stand above it. So 4 rounds give row 7 and 20 give row 23. The empty list
    // has a layout of its own, with the cursor at row 6.
    EXPECT_EQ(p.cursor_row(), c.row) << c.rounds << " rounds";
    EXPECT_EQ(p.cursor_col(), c.col) << c.rounds << " rounds";
  }
  for (int n : {1, 5, 9}) {
    Program p;
    p.with_scores(first_rounds(n)).keys("<F4>");
    EXPECT_EQ(p.row(n + 3), "╚══       KEY IN: ROUND #  TO CHANGE, or M - MENU - AND PRESS ENTER:>>       ══╝");
    // Blank rows down to the bottom are what proves that change mode prints no notice of the
    // count.
    for (int r = n + 4; r < kRows; ++r) EXPECT_EQ(p.row(r), blank_row()) << n << " rounds, row " << r;
  }
  // With nothing to change, typed letters and digits are keys that do nothing.
  Program p;
  p.with_scores(first_rounds(0)).keys("<F4>3\nm\n<F6>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/list_00_change.txt"));
}

// Month 88 alone marks a slot as empty. Of the five lines given, the second and the last have it
// and are skipped, although the last holds a plausible score. The others are numbered 1 to 3
// without a gap, and the notice counts 3 as well.
TEST(ScoresList, OnlyTheMonthTellsAnEmptySlot) {
  Program p;
  p.with_scores(scores_of({
      "1996 10  5 121  70.0  144 40.02", "1980 88 88 190 0.0 0 50.99", "1996  9 14 103  68.9  126 30.58",
      "1996  9  7 190  0.0  0 50.99",    // a month of its own: listed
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
  // Only the first 11 rows are compared; what stands below them is not checked here.
  for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(rows[r], expected[r]) << "row " << r;
}

// --- Values wider than their fields ---------------------------------------------------------

TEST(WideValues, ScoresListRowsKeepTheirBorder) {
  // A value wider than its column pushes the rest of the row right, and the padding before the
  // right border gives way. A usual row such as 121 with 40.02 ends in 6 spaces; 1000 and 928.00
  // take one each and leave 4.
  Program p;
  p.with_scores(scores_of(
      {"1996 10  5 1000  72.0  113 928.00", "1996  9 28 160  70.0  100 101.70", "1996  9 21 60  72.0  113 -12.00"}));
  p.keys("<F6>");
  EXPECT_EQ(p.row(2), "║     1     OCT-05-1996      1000         72.0            113        928.00    ║");
  EXPECT_EQ(p.row(3), "║     2     SEP-28-1996      160         70.0            100        101.70     ║");
  EXPECT_EQ(p.row(4), "║     3     SEP-21-1996       60         72.0            113        -12.00     ║");
}

}  // namespace
}  // namespace velk
