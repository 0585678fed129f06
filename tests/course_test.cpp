/*
 * Runs the program on a prepared record with a key script and compares the resulting screen. F7 or
 * F8 after two F6 keys opens the slope prompt. A word there leads to the playing-handicap panel,
 * to an error on row 6 and another try, or by its first letter to the terms, the menu or the end.
 * The panel shows the index times the slope over 113, rounded to a whole number.
 */
#include "handicap/course.h"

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
    // Column 39 is the first after ">>>>>". The input field runs from there to column 78, with the
    // border in column 79.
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
  // 54 and 156 lie just outside the range. 65649 is 65536 + 113, which would pass for 113 if the
  // number were cut to 16 bits. Signs, points and letters are refused even beside a valid number.
  for (std::string word : {"54", "156", "0", "113x", "+113", "1.5", "65649"}) {
    Program p;
    p.with_scores(first_rounds(20)).keys("<F6><F6><F8>" + word + "\n");
    std::string message = "   SLOPE OF " + word + " IS INVALID, PLEASE TRY AGAIN.";
    EXPECT_EQ(p.row(6), message + std::string(80 - message.size(), ' ')) << word;
    std::string echoed = "║   AND PRESS ENTER:              >>>>>" + word;
    // The refused word stays in the field while the cursor goes back to its start, so the next
    // attempt is typed over it.
    EXPECT_EQ(p.row(2), echoed + std::string(40 - word.size(), ' ') + "║") << word;
    EXPECT_EQ(p.row(1), "║   KEY IN: A SLOPE TO COMPUTE A HANDICAP OR 113 (FOR AND AVERAGE HANDICAP)    ║");
    EXPECT_EQ(p.cursor_row(), 2) << word;
    EXPECT_EQ(p.cursor_col(), 39) << word;
  }
}

TEST(SlopePrompt, AnEarlierAttemptLeavesItsTraces) {
  Program p;
  // Neither the field nor the message row is cleared between attempts. "54" covers two of the
  // seven characters, which leaves 5455555. The first message was 49 columns long and the second
  // is 44, so the last five, "GAIN.", remain.
  p.with_scores(first_rounds(20)).keys("<F6><F6><F7>1555555\n54\n");
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>5455555" + std::string(33, ' ') + "║");
  EXPECT_EQ(p.row(6), "   SLOPE OF 54 IS INVALID, PLEASE TRY AGAIN.GAIN." + std::string(31, ' '));
  // A shorter valid word is still taken whole.
  Program q;
  // The field now shows 9955555, but only the typed 99 counts: 10.0032 x 99 / 113 = 8.76, shown as
  // 9.
  q.with_scores(scores_of({"1996  6 20 85  72.0  113 10.42"})).keys("<F6><F6><F8>1555555\n99\n");
  EXPECT_EQ(q.row(1), "║                     FOR A SLOPE OF 99 YOUR HANDICAP IS  9                    ║");
}

TEST(SlopePrompt, FirstLetterEscapes) {
  enum class To { kTerms, kMenu, kQuit };
  struct Case {
    // One letter in either case is enough, and what follows it is ignored: G113 opens the terms
    // and is not refused as a bad slope.
    const char* word;
    To to;
  } cases[] = {{"g", To::kTerms},   {"G113", To::kTerms}, {"m", To::kMenu},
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
  // F7, F8 and F6 have no effect on the panel, so it must still be there unchanged after them.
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

// The handicap takes at least two columns, with a blank or a plus sign before a single digit. The
// padding after it varies with the widths of slope and handicap, so that the border stays in
// place.
TEST(PlayingHandicap, TheValueFieldKeepsTheBorderInColumn79) {
  // These differentials average 9.8875, and 0.96 of that is the index 9.492.
  const std::vector<std::string> eight_a = {"1996  8 28 80  72.0  113 21.49", "1996  8 27 81  72.0  113 11.94",
                                            "1996  8 26 82  72.0  113  8.99", "1996  8 25 83  72.0  113  8.64",
                                            "1996  8 24 84  72.0  113  8.05", "1996  8 23 85  72.0  113  8.03",
                                            "1996  8 22 86  72.0  113  6.08", "1996  8 21 87  72.0  113  5.88"};
  // These average 7.0625, which gives the index 6.78. Together the two sets test a half from both
  // sides: 10.5 goes down to 10 and 7.5 goes up to 8, where rounding halves upwards would give 11
  // and 8.
  const std::vector<std::string> eight_b = {"1996  8 28 80  72.0  113 11.03", "1996  8 27 81  72.0  113  9.97",
                                            "1996  8 26 82  72.0  113  6.53", "1996  8 25 83  72.0  113  6.50",
                                            "1996  8 24 84  72.0  113  6.46", "1996  8 23 85  72.0  113  6.24",
                                            "1996  8 22 86  72.0  113  5.82", "1996  8 21 87  72.0  113  3.95"};
  struct Case {
    std::vector<std::string> rounds;
    const char* slope;
    std::string row;
  } cases[] = {
      // index -2.6016
      {{"1996  6 20 85  72.0  113 -2.71"},
       "113",
       "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS +3                   ║"},
      // index -0.2976: a plus sign and a zero
      {{"1996  6 20 85  72.0  113 -0.31"},
       "113",
       "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS +0                   ║"},
      {{"1996  6 20 85  72.0  113  0.00"},
       "113",
       "║                     FOR A SLOPE OF 113 YOUR HANDICAP IS  0                   ║"},
      // index 9.492 and 6.78: 125 times either, over 113, is exactly 10.5 and 7.5 in single
      // precision; an exact half goes to the even neighbour.
      {eight_a, "125", "║                     FOR A SLOPE OF 125 YOUR HANDICAP IS 10                   ║"},
      {eight_b, "125", "║                     FOR A SLOPE OF 125 YOUR HANDICAP IS  8                   ║"},
      // index 10.0032 at a two-digit slope: 8.41
      {{"1996  6 20 85  72.0  113 10.42"},
       "95",
       "║                     FOR A SLOPE OF 95 YOUR HANDICAP IS  8                    ║"},
      {{"1996  6 20 85  72.0  113 10.42"},
       "125",
       "║                     FOR A SLOPE OF 125 YOUR HANDICAP IS 11                   ║"},
      // index 115.2: a wider number is shown in full
      {{"1996  6 20 85  72.0  113 120.00"},
       "155",
       "║                     FOR A SLOPE OF 155 YOUR HANDICAP IS 158                  ║"},
  };
  // Each case starts a fresh program, so no traces of an earlier slope can reach the row compared.
  for (const Case& c : cases) {
    Program p;
    p.with_scores(scores_of(c.rounds)).keys(std::string("<F6><F6><F8>") + c.slope + "\n");
    EXPECT_EQ(p.row(1), c.row) << c.rounds[0] << " at " << c.slope;
  }
}

}  // namespace
}  // namespace velk
