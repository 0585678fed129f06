/*
 * Runs the whole program on a prepared scores file and checks the Handicap Information screen row
 * by row. Each test writes its rounds, presses F6 twice, once for the list and once more for this
 * screen, and then compares the text with a fixture or with rows written out here. The stored
 * differentials are what counts: they are ranked, averaged and multiplied by 0.96.
 */
#include "handicap/handicap_information.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::first_rounds;
using test::fixture_screen;
using test::Program;
using test::scores_of;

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

// The sign is turned round for display: -3.00, -2.00, -1.25, 0.50 and -0.50 average -1.25, and
// 0.96 of that is shown as +1.20. The sign comes from the value before rounding, so an average of
// -0.004 still gives +0.00, while an exact zero has no plus.
TEST(HandicapInformation, ANegativeIndexIsAPlusHandicap) {
  struct Case {
    std::vector<std::string> rounds;
    // The rounds used are listed from row 2, so this row is 4 plus their number: 5 for one round,
    // 9 for five. The index stands two rows below, after the row of the multiplication.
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
  // The third F6 is among the keys that must do nothing, although F6 is what opened this screen.
  p.with_scores(first_rounds(20)).keys("<F6><F6><F1><F2><F4><F6><PgDn>x\n");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/index_20.txt"));
}

TEST(HandicapInformation, TheRankingStaysInMemory) {
  const std::string stored = first_rounds(20);
  Program p;
  // F3 goes back to the menu and F6 opens the list again. The list and the file must still have
  // their old order, not the ranking by differential.
  p.with_scores(stored).keys("<F6><F6><F3><F6>");
  EXPECT_EQ(p.rows(), fixture_screen("handicap/list_20.txt"));
  EXPECT_EQ(p.file("scores"), stored);
}

// --- Values wider than their fields ---------------------------------------------------------

TEST(WideValues, HandicapInformationRowsKeepTheirBorder) {
  // The differential is taken as stored: the first round shows 120.00, though its score, rating
  // and slope would give 1265.60. The indexes are 120.00 * 0.96 = 115.20 and 12.00 * 0.96 = 11.52,
  // the latter as a plus.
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

}  // namespace
}  // namespace velk
