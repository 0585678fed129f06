// The whole program headless: quitting from every screen, and the steps between screens.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::expect_only_end_of_velk;
using test::Program;
using test::read_file;
using test::scores_of;

TEST(Quit, FromEveryKeyWaitAndByCtrlCInAFieldLeavesOnlyEndOfVelk) {
  const std::string rounds = scores_of({"1995  6 15 85  72.0  113 13.00", "1995  6 14 90  72.0  113 17.00"});
  struct Case {
    const char* what;
    bool with_rounds;
    const char* keys;
  } cases[] = {
      {"menu", true, "<AltQ>"},
      {"terms page 1", true, "<F1><AltQ>"},
      {"terms page 2", true, "<F1><PgDn><AltQ>"},
      {"terms page 3", true, "<F1><PgDn><PgDn><AltQ>"},
      {"erased notice", true, "<F5><AltF10><AltQ>"},
      {"date field", true, "<F2>q\n"},
      {"score field", true, "<F2>1/1/96 Quit\n"},
      {"rating field", true, "<F2>1/1/96 85 q\n"},
      {"slope field", true, "<F2>1/1/96 85 72 Q\n"},
      {"review", true, "<F2>1/1/96 85 72 113\n<AltQ>"},
      {"record another", true, "<F2>1/1/96 85 72 113\n<F1><AltQ>"},
      {"empty list", false, "<F6><AltQ>"},
      {"empty change list", false, "<F4><AltQ>"},
      {"list keys", true, "<F6><AltQ>"},
      {"chosen round", true, "<F4>1\n<AltQ>"},
      {"handicap information", true, "<F6><F6><AltQ>"},
      {"course slope field", true, "<F6><F6><F7>quit\n"},
      {"playing handicap", true, "<F6><F6><F8>113\n<AltQ>"},
      {"card", true, "<F6><F6><F7>113\n<AltQ>"},
      // The erase question offers no Alt-Q: Ctrl-C is the way out, and the Alt-F10 after it
      // would erase.
      {"erase question, Ctrl-C", true, "<F5><x03><AltF10>"},
      {"end of input at the menu", true, ""},
      {"end of input in a field", true, "<F2>1/1/9"},
      // Ctrl-C while typing: each script goes on to store a round, as it would were the Ctrl-C
      // only dropped.
      {"Ctrl-C in the date field", true, "<F2>1/1<x03>/96 85 72 113\n<F1><F2>"},
      {"Ctrl-C in the score field", true, "<F2>1/1/96\n8<x03>5 72 113\n<F1><F2>"},
      {"Ctrl-C in the rating field", true, "<F2>1/1/96 85\n<x03>72 113\n<F1><F2>"},
      {"Ctrl-C in the slope field", true, "<F2>1/1/96 85 72\n11<x03>3\n<F1><F2>"},
      {"Ctrl-C after a batch's first round", true, "<F2>1/1/96 85 72 113\n<F1><F1><x03>1/2/96 85 72 113\n<F1><F2>"},
      {"Ctrl-C in the round number", true, "<F4>1<x03>\n<F4>1/1/96 85 72 113\n<F1>"},
      {"Ctrl-C in the course slope", true, "<F6><F6><F7>1<x03>13\n<F3><F2>1/1/96 85 72 113\n<F1><F2>"},
  };
  for (const Case& k : cases) {
    // Ctrl-C ends the program where Alt-Q quits, as SIGINT would; the keys after it, which
    // would store the round, are never read.
    std::vector<std::pair<std::string, std::string>> ways = {{k.what, k.keys}};
    const std::string keys = k.keys;
    if (keys.ends_with("<AltQ>"))
      ways.emplace_back(std::string(k.what) + ", Ctrl-C",
                        keys.substr(0, keys.size() - 6) + "<x03><F3><F2>1/1/96 85 72 113\n<F1><F2>");
    for (const auto& [what, typed] : ways) {
      Program p;
      if (k.with_rounds) p.with_scores(rounds);
      p.keys(typed);
      expect_only_end_of_velk(p, what);
      const bool erased = std::string(k.what) == "erased notice";
      EXPECT_EQ(p.file("scores"), k.with_rounds && !erased ? rounds : test::empty_scores())
          << what << ": nothing stored";
    }
  }
}

TEST(Quit, CtrlCAtAKeyWaitDropsABatchNotYetStored) {
  const std::string rounds = scores_of({"1995  6 15 85  72.0  113 13.00"});
  for (const char* keys : {"<F2>1/1/96 85 72 113\n<x03><F1><F2>", "<F2>1/1/96 85 72 113\n<F1><x03><F2>"}) {
    Program p;
    p.with_scores(rounds);
    p.keys(keys);
    expect_only_end_of_velk(p, keys);
    EXPECT_EQ(p.file("scores"), rounds) << keys;
  }
}

TEST(Dispatcher, FourThenF3OnAnEmptyListLeavesChangeMode) {
  Program p;
  // F4 opens the list for changing a round and F3 goes back to the menu. F6 must then draw the
  // plain list's key line, with nothing of the change mode carried over.
  p.keys("<F4><F3><F6>");
  EXPECT_EQ(p.row(3), "╚═PRESS: F1 - GOLFING TERMS, F3 - MENU,Alt-Q- QUIT ════════════════════════════╝");
  EXPECT_EQ(p.row(6), std::string(24, ' ') + "NO SCORES TO DISPLAY AS YET." + std::string(28, ' '));
}

TEST(Dispatcher, TheMenuEntryReloadsTheFile) {
  Program p;
  p.with_scores(scores_of({"1995  6 15 85  72.0  113 13.00"}));
  // Recorded in memory, then dropped by the menu: the list shows the stored round only.
  p.keys("<F2>1/1/96 85 72 113\n<F1><F3><F6>");
  EXPECT_EQ(p.row(2), "║     1     JUN-15-1995       85         72.0            113        13.00      ║");
  // The closing border directly under the first round shows that no second one is listed.
  EXPECT_EQ(p.row(3), "╠══════════════════════════════════════════════════════════════════════════════╣");
}

const std::vector<std::string> kFive = {"2024  6 20 88  71.3  128 14.74", "2024  6 13 90  71.3  128 16.51",
                                        "2024  6  6 85  70.5  121 13.54", "2024  5 30 92  71.3  128 18.27",
                                        "2024  5 23 87  70.5  121 15.41"};

const char* const kOneMoreRound = "<F2>7/1/24\n86\n71.3\n128\n<F1><F2>";

TEST(ScoresLoad, TheProgramNamesTheBackupItKeptAtItsEnd) {
  test::Program p;
  const std::string damaged = scores_of({kFive[0], "this is not a round", kFive[2]});
  p.with_scores(damaged);
  p.keys(std::string(kOneMoreRound) + "<AltQ>");
  EXPECT_EQ(read_file(p.dir() + "/scores.bak"), damaged);
  EXPECT_EQ(p.words_at_exit(), "velk: \"" + p.dir() +
                                   "/scores\" held lines that do not read as rounds; the file as "
                                   "it was is kept in " +
                                   p.dir() + "/scores.bak\n");

  // Missing lines are no lost round, but the file is still kept before it is replaced.
  test::Program q;
  q.with_scores(kFive[0] + "\n");
  q.keys(std::string(kOneMoreRound) + "<AltQ>");
  EXPECT_EQ(q.words_at_exit(), "velk: \"" + q.dir() +
                                   "/scores\" held fewer than twenty lines; the file as it was "
                                   "is kept in " +
                                   q.dir() + "/scores.bak\n");

  // Without a save, the file is as it was and nothing is said.
  test::Program r;
  r.with_scores(damaged);
  r.keys("<F6><F6><AltQ>");
  EXPECT_EQ(r.words_at_exit(), "");
  EXPECT_EQ(read_file(r.dir() + "/scores"), damaged);
}

}  // namespace
}  // namespace velk
