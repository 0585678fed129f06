/*
 * Walks one record through a golfer's first session: naming, adding rounds, listing, index, card,
 * changing, erasing and quitting. Each step feeds keys to the program, then checks the screen and
 * the stored files. The steps depend on their order, since each run starts from the files the
 * previous one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::framed;
using test::Program;
using test::stored;

bool shows(const Program& p, const std::string& text) { return p.text().find(text) != std::string::npos; }

// One golfer's record from a fresh directory; each keys() is a run of its own in that directory.
TEST(FirstRunSession, NameRoundsListIndexCardChangeEraseQuit) {
  Program p = Program::first_run();
  const std::string name = "Pat Golfer\n";

  p.keys("Pat Golfer\n");  // ended before F1 confirmed the name
  EXPECT_EQ(p.file("name.fil"), "");
  EXPECT_FALSE(p.has_file("scores"));

  p.keys("Pat Golfer\n<F1>");
  EXPECT_EQ(p.row(3), framed("                      GOLFER: Pat Golfer"));
  EXPECT_EQ(p.file("name.fil"), name);
  EXPECT_EQ(p.file("scores"), test::empty_scores());

  // Three rounds in one batch, typed out of date order.
  p.keys("<F2>6/15/96 85 72 113\n<F1><F1>8/2/96 92 71.3 128\n<F1><F1>7/4/96 79 70.5 121\n<F1><F2>");
  // Stored newest first, whatever the typing order. The last figure is (score - rating) * 113 /
  // slope: (92 - 71.3) * 113 / 128 = 18.27.
  const std::string three =
      stored({"1996  8  2 92  71.3  128 18.27", "1996  7  4 79  70.5  121  7.94", "1996  6 15 85  72.0  113 13.00"});
  EXPECT_EQ(p.file("scores"), three);
  EXPECT_EQ(p.file("name.fil"), name);
  EXPECT_EQ(p.row(2), framed("     1     AUG-02-1996       92         71.3            128        18.27      "));
  EXPECT_EQ(p.row(4), framed("     3     JUN-15-1996       85         72.0            113        13.00      "));

  p.keys("<F6>");
  EXPECT_EQ(p.row(8), "                        THESE ARE YOUR LAST 3 SCORES. SINCE                     ");

  // A new run begins again, so the first F6 only repeats the step above and the second moves on
  // from it.
  p.keys("<F6><F6>");
  EXPECT_EQ(p.row(4), framed("                               THIS IS YOUR BEST SCORE                        "));
  // The lowest of the three differentials gives the index: 7.94 * 0.96 = 7.62.
  EXPECT_EQ(p.row(7), framed("       GIVES YOUR HANDICAP INDEX:                               7.62          "));
  EXPECT_EQ(p.file("scores"), three) << "ranking by differential stays in memory";

  p.keys("<F6><F6><F7>113\n");
  EXPECT_TRUE(shows(p, "For: Pat Golfer")) << p.text();
  EXPECT_TRUE(shows(p, "Effective Date: AUG-02-1996")) << p.text();
  EXPECT_TRUE(shows(p, "Handicap Index:        7.62")) << p.text();
  EXPECT_EQ(p.file("scores"), three);

  // Round 3 typed again with a later date and another score.
  p.keys("<F4>3\n<F4>6/20/96 84 72 113\n<F1>");
  // (84 - 72.0) * 113 / 113 = 12.00. June 20 is still older than July 4, so the changed round
  // keeps third place.
  const std::string changed =
      stored({"1996  8  2 92  71.3  128 18.27", "1996  7  4 79  70.5  121  7.94", "1996  6 20 84  72.0  113 12.00"});
  EXPECT_EQ(p.file("scores"), changed);
  EXPECT_EQ(p.row(4), framed("     3     JUN-20-1996       84         72.0            113        12.00      "));
  EXPECT_EQ(p.file("name.fil"), name);

  // Erasing empties the rounds but must leave the name; F6 in the same run then finds nothing to
  // list.
  p.keys("<F5><AltF10><F3><F6>");
  EXPECT_EQ(p.file("scores"), test::empty_scores());
  EXPECT_EQ(p.file("name.fil"), name);
  EXPECT_EQ(p.row(6), "                        NO SCORES TO DISPLAY AS YET.                            ");

  p.keys("<AltQ>");
  EXPECT_EQ(p.status(), 0);
  // The 11 characters and 69 blanks fill the row's 80 columns; the rows below must be blank, with
  // nothing left of the last screen.
  EXPECT_EQ(p.final_screen().row_text(0), "END OF VELK" + std::string(69, ' '));
  for (int r = 1; r < 25; ++r) EXPECT_EQ(p.final_screen().row_text(r), std::string(80, ' ')) << r;
  // Quitting must not write the erased rounds back.
  EXPECT_EQ(p.file("scores"), test::empty_scores());
  EXPECT_EQ(p.file("name.fil"), name);
}

}  // namespace
}  // namespace velk
