/*
 * Runs the change of a stored round through the whole program with scripted keys. F4 lists the
 * rounds and asks for a number, a valid number shows that round in a panel, a second F4 opens the
 * entry fields below it, and F1 on the review stores the new round in place of the old. Refused
 * numbers are followed closely, since the echo of a word and the messages share the screen with
 * the legend and can wrap or scroll it. Up to the final F1 the scores file must stay as it was.
 */
#include "entry/change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/slots.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::framed;
using test::Program;
using test::scores_of;
using test::stored;
using test::twenty_rounds;

const std::string kBlank(80, ' ');
const std::string kTop = "╔══════════════════════════════════════════════════════════════════════════════╗";
const std::string kSeparator = "╠══════════════════════════════════════════════════════════════════════════════╣";
const std::string kChangeLegend = "╚══       KEY IN: ROUND #  TO CHANGE, or M - MENU - AND PRESS ENTER:>>       ══╝";
const std::string kListTitle = "╔═════════════════════════════ Most Recent Scores ═════════════════════════════╗";

// One round a month, newest first, each with its own score and differential, so a panel or a
// stored file shows at once which round was taken.
const std::string kFour = scores_of({"1995 12 10 80  70.0  113 10.00", "1995 11 10 81  70.0  113 11.00",
                                     "1995 10 10 82  70.0  113 12.00", "1995  9 10 83  70.0  113 13.00"});

// The change legend with a word's echo left in its input cells.
std::string legend_with(const std::string& echo) {
  // The input starts at column 71 and has six cells before the border. The echo may therefore be
  // at most six characters long; with more, the padding length would wrap below zero.
  return "╚══       KEY IN: ROUND #  TO CHANGE, or M - MENU - AND PRESS ENTER:>> " + echo +
         std::string(6 - echo.size(), ' ') + "══╝";
}

// The message is 43 characters plus the word and is padded to a full row. From 37 characters of
// word on it reaches 80 or more and comes back uncut.
std::string message_row(const std::string& word) {
  std::string m = " ROUND # " + word + " IS INVALID. PLEASE TRY AGAIN.>>> ";
  return m.size() < 80 ? m + std::string(80 - m.size(), ' ') : m;
}

// Only the first two characters of a word count: 123 and 12abc both mean 12, and 04 means 4. If
// either of them is not a digit the word is refused, as 1x shows, and so is a number of 0 or above
// the count of rounds.
TEST(ChangeRoundNumber, ValidAndRefusedWords) {
  const std::string twenty = twenty_rounds();
  struct Case {
    const std::string* scores;
    int count;
    const char* word;
    const char* panel_row;  // nullptr when refused
  } cases[] = {
      {&kFour, 4, "4", "      4     SEP-10-1995      83         70.0            113         13.00     "},
      {&kFour, 4, "04", "      4     SEP-10-1995      83         70.0            113         13.00     "},
      {&kFour, 4, "1", "      1     DEC-10-1995      80         70.0            113         10.00     "},
      {&kFour, 4, "5", nullptr},
      {&kFour, 4, "0", nullptr},
      {&kFour, 4, "00", nullptr},
      {&kFour, 4, "12", nullptr},
      {&twenty, 20, "12abc", "     12     MAY-17-1996      97         73.5            133         19.97     "},
      {&twenty, 20, "123", "     12     MAY-17-1996      97         73.5            133         19.97     "},
      {&twenty, 20, "20", "     20     JAN-02-1996      92         70.4            120         20.34     "},
      {&twenty, 20, "21", nullptr},
      {&twenty, 20, "1x", nullptr},
      {&twenty, 20, "x1", nullptr},
      {&twenty, 20, "-1", nullptr},
  };
  for (const Case& k : cases) {
    Program p;
    p.with_scores(*k.scores);
    p.keys(std::string("<F4>") + k.word + "\n");
    if (k.panel_row) {
      EXPECT_EQ(p.row(1), framed("   ROUND #     DATE      ADJ. SCORE    RATING ◄COURSE► SLOPE   HAND. DIFF.    "))
          << k.word;
      EXPECT_EQ(p.row(2), framed(k.panel_row)) << k.word;
      continue;
    }
    // With twenty rounds the legend stands on row 23 and the message under it, on row 24; a
    // line break there would scroll, so the legend is tidied instead of keeping the echo.
    const int legend = k.count + 3;
    EXPECT_EQ(p.row(0), kListTitle) << k.word << ": nothing scrolled";
    EXPECT_EQ(p.row(legend), k.count == 20 ? kChangeLegend : legend_with(k.word)) << k.word;
    EXPECT_EQ(p.row(k.count == 20 ? 24 : legend + 2), message_row(k.word)) << k.word;
    EXPECT_EQ(p.cursor_row(), legend) << k.word;
    // The cursor goes back to the first input cell, ready for another try.
    EXPECT_EQ(p.cursor_col(), 71) << k.word;
  }
}

// The first letter decides, in either case, before any number is looked for: M5 is the menu and
// not round 5.
TEST(ChangeRoundNumber, AWordThatBeginsWithMGoesToTheMenu) {
  for (const char* word : {"m", "Menu", "M5", "mx"}) {
    Program p;
    p.with_scores(kFour);
    p.keys(std::string("<F4>") + word + "\n");
    EXPECT_EQ(p.row(7), framed("                                M  E  N  U")) << word;
    EXPECT_EQ(p.file("scores"), kFour) << word;
  }
}

TEST(ChangeRoundNumber, ARefusedWordLeavesItsEchoAndALongerMessageItsTail) {
  Program p;
  p.with_scores(kFour);
  p.keys("<F4>1234\n5\n");
  // The 5 overwrites just the first character of 1234, since the input cells are not cleared
  // between tries.
  EXPECT_EQ(p.row(7), legend_with("5234"));
  EXPECT_EQ(p.row(8), kBlank);
  // The message for 1234 has 47 characters and the one for 5 has 44, so the last three of the
  // older message stay visible behind the newer.
  EXPECT_EQ(p.row(9), (message_row("5").substr(0, 44) + ">> ") + std::string(80 - 47, ' '));
  EXPECT_EQ(p.cursor_row(), 7);
  EXPECT_EQ(p.cursor_col(), 71);
  // Two refusals do not end the prompt: a third word on it still picks its round.
  p.keys("<F4>1234\n5\n3\n");
  EXPECT_EQ(p.row(2), framed("      3     OCT-10-1995      82         70.0            113         12.00     "));
}

TEST(ChangeRoundNumber, AWordPastTheRightEdgeGivesTheLegendBack) {
  Program p;
  p.with_scores(kFour);
  // Sixteen characters from column 71 on fill the nine cells up to the edge and put seven more on
  // the next row, over the border of the legend.
  p.keys("<F4>abcdefghijklmnop\n");
  EXPECT_EQ(p.row(7), kChangeLegend);  // the echo ran over the right edge
  EXPECT_EQ(p.row(8), kBlank);         // and on into the next row
  EXPECT_EQ(p.row(9), message_row("abcdefghijklmnop"));
  p.keys("<F4>abcdefghijklmnop\n5\n");
  // The legend was drawn afresh after the long word, so the 5 stands alone, unlike the 5234 that a
  // short word leaves behind.
  EXPECT_EQ(p.row(7), legend_with("5"));
  // The older message ran to 59 characters, so everything from column 44 on is still its tail.
  EXPECT_EQ(p.row(9), message_row("5").substr(0, 44) + message_row("abcdefghijklmnop").substr(44));
  p.keys("<F4>abcdefghijklmnop\n5 3\n");  // a second word on the line is the next try
  EXPECT_EQ(p.row(2), framed("      3     OCT-10-1995      82         70.0            113         12.00     "));
}

TEST(ChangeRoundNumber, ThePromptFollowsTheLegendWhenALongEchoScrollsTheScreen) {
  // On row 23 a word of nine or more characters wraps onto row 24, and its Enter scrolls.
  Program p;
  p.with_scores(twenty_rounds());
  p.keys("<F4>abcdefghijk\n");
  // The scroll moved the legend up from row 23 to 22. The prompt has to move with it, or the next
  // word would be typed on the wrong row.
  EXPECT_EQ(p.row(22), kChangeLegend);
  EXPECT_EQ(p.row(23), kBlank);
  EXPECT_EQ(p.row(24), message_row("abcdefghijk"));
  EXPECT_EQ(p.cursor_row(), 22);
  EXPECT_EQ(p.cursor_col(), 71);
  // From row 22 the 60 characters take 9 cells there and 51 on row 23, so this time the Enter has
  // a row to go to and no scroll follows. The message would be 103 characters long.
  p.keys("<F4>abcdefghijk\n" + std::string(60, 'z') + "\n");  // the message is cut at row 24's last cell
  // The last cell of the row is left out of the comparison.
  EXPECT_EQ(p.row(24).substr(0, 79), message_row(std::string(60, 'z')).substr(0, 79));
  EXPECT_EQ(p.row(22), kChangeLegend) << "nothing scrolled further";
}

TEST(ChangeRoundNumber, AnEmptySlotBetweenRoundsTakesNoNumber) {
  Program p;
  // The second line is an empty slot in its stored form, lying between two rounds.
  p.with_scores(scores_of({"1995 12 10 80  70.0  113 10.00", "1980 88 88 190 0.0 0 50.99",
                           "1995 11 10 81  70.0  113 11.00", "1995 10 10 82  70.0  113 12.00"}));
  // Numbers count rounds and not slots, so 2 is the round in the third line.
  p.keys("<F4>2\n");
  EXPECT_EQ(p.row(2), framed("      2     NOV-10-1995      81         70.0            113         11.00     "));
  // Blanks separate the four answers just as Enter does. The new differential is (90 - 72) x 113 /
  // 113 = 18.00. It replaces the round numbered 2, and the empty slot no longer stands between the
  // rounds in the file.
  p.keys("<F4>2\n<F4>11/11/95 90 72 113\n<F1>");
  EXPECT_EQ(p.file("scores"), stored({"1995 12 10 80  70.0  113 10.00", "1995 11 11 90  72.0  113 18.00",
                                      "1995 10 10 82  70.0  113 12.00"}));
}

TEST(ChangeRound, ThePanelAndTheEntryFieldsSevenRowsLower) {
  Program p;
  p.with_scores(kFour);
  // The first F4 asks for the number; the second, on the panel, opens the entry fields.
  p.keys("<F4>2\n<F4>");
  const std::vector<std::string> expected = {
      kTop,
      framed("   ROUND #     DATE      ADJ. SCORE    RATING ◄COURSE► SLOPE   HAND. DIFF.    "),
      framed("      2     NOV-10-1995      81         70.0            113         11.00     "),
      kSeparator,
      framed("                   THIS IS THE ROUND THAT WILL BE CHANGED.                    "),
      kSeparator,
      kBlank,  // the panel's legend, blanked
      "╔═════════════════════════════ Scoring Information ════════════════════════════╗",
      framed("   PLEASE ENTER THE FOLLOWING INFORMATION ABOUT YOUR ROUND"),
      framed("   KEY IN: Date of Round in the Form \"MM/DD/YY\""),
      framed("   AND PRESS ENTER:              >>>>>"),
      kSeparator,
      "╚══════════════════  G - GOLFING TERMS,  M - MENU,  Q - QUIT ══════════════════╝",
      kBlank,
  };
  for (int r = 0; r < static_cast<int>(expected.size()); ++r) EXPECT_EQ(p.row(r), expected[r]) << r;
  // The date field is on the fourth row of the entry panel, which starts at row 7.
  EXPECT_EQ(p.cursor_row(), 10);
  EXPECT_EQ(p.cursor_col(), 39);

  // Stopping before the second F4 shows the legend that the entry fields blank out on row 6.
  p.keys("<F4>2\n");
  EXPECT_EQ(p.row(6), "╚═════════════════ PRESS: F3 - MENU, F4 - CHANGE, Alt-Q - QUIT ════════════════╝");
}

TEST(ChangeRound, AllFourFieldPanelsSevenRowsLower) {
  Program p;
  p.with_scores(kFour);
  // The slope 154x is refused. Its three digits are blanked for the next try while the x beyond
  // them stays, and the cursor returns to the start of the field on row 19.
  p.keys("<F4>2\n<F4>1/5/95\n92\n72\n154x\n");
  const std::vector<std::string> expected = {
      "╔═════════════════════════════ Scoring Information ════════════════════════════╗",
      framed("   PLEASE ENTER THE FOLLOWING INFORMATION ABOUT YOUR ROUND"),
      framed("   KEY IN: Date of Round in the Form \"MM/DD/YY\""),
      framed("   AND PRESS ENTER:              >>>>>1/5/95"),
      kSeparator,
      framed("   KEY IN: Your Adjusted Score"),
      framed("   AND PRESS ENTER:              >>>>>92"),
      kSeparator,
      framed("   KEY IN: The Course Rating, or U=Use Last Rating Entered"),
      framed("   AND PRESS ENTER:              >>>>>72"),
      kSeparator,
      framed("   KEY IN: The Course Slope, or U=Use Last Slope Entered,"),
      framed("   AND PRESS ENTER:              >>>>>   x"),
      kSeparator,
      "╚══════════════════  G - GOLFING TERMS,  M - MENU,  Q - QUIT ══════════════════╝",
      "         COURSE SLOPE 154x IS INVALID, SLOPES VARY BETWEEN 55 AND 155.          ",
      kBlank,
  };
  EXPECT_EQ(p.row(2), framed("      2     NOV-10-1995      81         70.0            113         11.00     "));
  // The panel of the chosen round stays above the fields, with its legend row still blank.
  EXPECT_EQ(p.row(6), kBlank);
  for (int r = 0; r < static_cast<int>(expected.size()); ++r) EXPECT_EQ(p.row(r + 7), expected[r]) << r + 7;
  EXPECT_EQ(p.cursor_row(), 19);
  EXPECT_EQ(p.cursor_col(), 39);
}

TEST(ChangeRound, F2OnItsReviewAsksAgainOnAClearedScreenStillSevenRowsLower) {
  Program p;
  p.with_scores(kFour);
  p.keys("<F4>2\n<F4>1/1/96 85 72 113\n<F2>");
  // The panel of the chosen round is gone after F2, but its seven rows stay empty and the fields
  // do not move up.
  for (int r = 0; r < 7; ++r) EXPECT_EQ(p.row(r), kBlank) << r;
  EXPECT_EQ(p.row(7), "╔═════════════════════════════ Scoring Information ════════════════════════════╗");
  EXPECT_EQ(p.cursor_row(), 10);
  EXPECT_EQ(p.cursor_col(), 39);
  // The round typed then still replaces round 2.
  p.keys("<F4>2\n<F4>1/1/96 85 72 113\n<F2>1/2/96 86 72 113\n<F1>");
  EXPECT_EQ(p.file("scores"), stored({"1996  1  2 86  72.0  113 14.00", "1995 12 10 80  70.0  113 10.00",
                                      "1995 10 10 82  70.0  113 12.00", "1995  9 10 83  70.0  113 13.00"}));
}

TEST(ChangeRound, ANewDateMovesTheRoundAndIsStoredAtOnce) {
  Program p;
  p.with_scores(kFour);
  // Moves the newest round behind all the others, so a change that kept the round in its old slot
  // would show in the file.
  p.keys("<F4>1\n<F4>8/1/95 85 72 113\n<F1>");
  // The file is read straight after F1, with no further key that could have caused the writing.
  EXPECT_EQ(p.file("scores"), stored({"1995 11 10 81  70.0  113 11.00", "1995 10 10 82  70.0  113 12.00",
                                      "1995  9 10 83  70.0  113 13.00", "1995  8  1 85  72.0  113 13.00"}));
  // The list follows in display mode.
  const std::vector<std::string> expected = {
      kListTitle,
      framed("   ROUND #     DATE      ADJ. SCORE    RATING ◄COURSE► SLOPE   HAND. DIFF.    "),
      framed("     1     NOV-10-1995       81         70.0            113        11.00      "),
      framed("     2     OCT-10-1995       82         70.0            113        12.00      "),
      framed("     3     SEP-10-1995       83         70.0            113        13.00      "),
      framed("     4     AUG-01-1995       85         72.0            113        13.00      "),
      kSeparator,
      "╚═PRESS: F1 - GOLFING TERMS, F3 - MENU,F6 - DISP.HANDICAP INDEX, Alt-Q - QUIT ═╝",
      kBlank,
      "                        THESE ARE YOUR LAST 4 SCORES. SINCE                     ",
  };
  for (int r = 0; r < static_cast<int>(expected.size()); ++r) EXPECT_EQ(p.row(r), expected[r]) << r;
  // The effective date is the newest round's, now the one that was second.
  Program card;
  card.with_scores(kFour);
  // F1 already leads to the list, so a single F6 is enough here to reach the index before F7 asks
  // for the slope.
  card.keys("<F4>1\n<F4>8/1/95 85 72 113\n<F1><F6><F7>113\n");
  EXPECT_NE(card.text().find("Effective Date: NOV-10-1995"), std::string::npos) << card.text();
}

TEST(ChangeRound, LeavingBeforeTheChangeIsConfirmedStoresNothing) {
  // The scripts leave from the number prompt, the round panel, an entry field and the review, by
  // F3, by the words m, M and q, and by Alt-Q.
  for (const char* script : {"<F4>2\n<F3>", "<F4>m\n", "<F4>2\n<F4>1/1/96 85 72 113\n<F3>", "<F4>2\n<F4>1/1/96 q\n",
                             "<F4>2\n<F4>1/1/96 85 M\n", "<F4>2\n<AltQ>", "<F4>2\n<F4>1/1/96 85 72 113\n<AltQ>"}) {
    Program p;
    p.with_scores(kFour);
    p.keys(script);
    EXPECT_EQ(p.file("scores"), kFour) << script;
  }
  Program p;
  p.with_scores(kFour);
  // An unchanged file would not show a change kept in memory, so the list is opened again as well.
  p.keys("<F4>2\n<F3><F6>");  // the list shows the round as it was
  EXPECT_EQ(p.row(3), framed("     2     NOV-10-1995       81         70.0            113        11.00      "));
}

}  // namespace
}  // namespace velk
