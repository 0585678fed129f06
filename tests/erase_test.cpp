/*
 * Sends keys to the program and compares the resulting screen rows and files with what an erase
 * should leave. Each test starts from four stored rounds and presses F5 for the question, which
 * Alt-F10 answers by erasing and F3 by going back to the menu. One shared list of rows serves both
 * the question and the notice drawn below it, so a change of layout is made there once.
 */
#include "entry/erase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/fault_env.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::empty_scores;
using test::framed;
using test::Program;
using test::scores_of;

const std::string kBlank(80, ' ');
const std::string kTop = "╔══════════════════════════════════════════════════════════════════════════════╗";

const std::string kFour = scores_of({"1995 12 10 80  70.0  113 10.00", "1995 11 10 81  70.0  113 11.00",
                                     "1995 10 10 82  70.0  113 12.00", "1995  9 10 83  70.0  113 13.00"});

// Indexed by screen row: 0 to 2 are the question, 3 to 5 the notice, and row 6 must stay blank. A
// test of the question alone uses the first three.
const std::vector<std::string> kErasePanels = {
    kTop,
    framed("                           ABOUT TO ERASE ALL SCORES                          "),
    "╚═════════════════════════ ALT-F10 - ERASE, F3 - MENU ═════════════════════════╝",
    kTop,
    framed("                           ALL SCORES HAVE BEEN ERASED                        "),
    "╚═══════════════════════════ F3 - MENU, Alt-Q - QUIT ══════════════════════════╝",
    kBlank,
};

TEST(Erase, AfterAFailedEraseTheQuestionStandsAboveTheNoticeAgain) {
  // The first write fails on a full disk; F1 tries again once there is room.
  test::TempDir dir;
  test::FullDiskFiles files(dir.path());
  // Written with a plain stream, not through `files`, so the full disk does not stop them. Each
  // temporary stream closes at the end of its statement, so both files are complete before the run
  // starts.
  std::ofstream(dir.path() + "/name.fil") << "Pat Golfer\n";
  std::ofstream(dir.path() + "/scores") << kFour;
  test::KeptPrinter printer;
  bool failure_seen = false;
  auto f = test::run_program(files, printer, "<F5><AltF10><F1>", [&](const Screen& s) {
    if (s.row_text(1).find("THE SCORES COULD NOT BE ERASED:") != std::string::npos) {
      failure_seen = true;
      files.full = false;
    }
  });
  // Without this, a run whose write never failed would show the same final panels and pass.
  ASSERT_TRUE(failure_seen);
  for (int r = 0; r < static_cast<int>(kErasePanels.size()); ++r)
    EXPECT_EQ(f.last_wait.row_text(r), kErasePanels[r]) << r;
}

TEST(Erase, F3AtTheQuestionLeavesTheFileAsItWas) {
  Program p;
  p.with_scores(kFour);
  p.keys("<F5><AltQ><F1><F4>y\n");  // keys the question does not take
  for (int r = 0; r < 3; ++r) EXPECT_EQ(p.row(r), kErasePanels[r]) << r;
  EXPECT_EQ(p.row(3), kBlank);
  EXPECT_EQ(p.cursor_row(), 3);
  EXPECT_EQ(p.cursor_col(), 0);
  p.keys("<F5><F3>");
  EXPECT_EQ(p.row(7), framed("                                M  E  N  U"));
  EXPECT_EQ(p.file("scores"), kFour);
}

TEST(Erase, AltF10WritesTwentyEmptySlotsAndLeavesTheName) {
  Program p;
  p.with_scores(kFour);
  const std::string name = p.file("name.fil");
  p.keys("<F5><AltF10><F9><F1><F5>x");  // the notice takes F3 and Alt-Q only
  for (int r = 0; r < static_cast<int>(kErasePanels.size()); ++r) EXPECT_EQ(p.row(r), kErasePanels[r]) << r;
  const std::string twenty_empty = empty_scores();
  EXPECT_EQ(p.file("scores"), twenty_empty);
  EXPECT_EQ(p.file("name.fil"), name);

  p.keys("<F5><AltF10><AltQ>");
  EXPECT_EQ(p.final_screen().row_text(0), "END OF VELK" + std::string(69, ' '));
  EXPECT_EQ(p.file("scores"), twenty_empty) << "erasing an empty history writes the same lines";

  // The run before ended with Alt-Q, so this one starts from the files it left.
  p.keys("<F5><AltF10><F3><F6>");
  EXPECT_EQ(p.row(6), "                        NO SCORES TO DISPLAY AS YET.                            ");
  EXPECT_EQ(p.file("name.fil"), name);
}

}  // namespace
}  // namespace velk
