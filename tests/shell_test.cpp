#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/fixtures.h"
#include "support/program.h"

namespace velk {
namespace {

using test::expect_only_end_of_velk;
using test::fixture_screen;
using test::Program;
using test::scores_of;

TEST(Menu, MatchesItsLayoutCellByCell) {
  Program p;
  p.keys("");
  EXPECT_EQ(p.rows(), fixture_screen("screens/menu.txt"));
  EXPECT_EQ(p.cursor_row(), 23);
  EXPECT_EQ(p.cursor_col(), 0);
}

TEST(Menu, NameFieldKeepsTheRightEdge) {
  struct Case {
    std::string stored, shown;
  } cases[] = {
      {"P\n", "P " + std::string(21, ' ')},
      {std::string(22, 'N') + "\n", std::string(22, 'N') + " "},
  };
  for (const auto& k : cases) {
    Program p;
    p.with_file("name.fil", k.stored).keys("");
    EXPECT_EQ(p.row(3), "║" + std::string(22, ' ') + "GOLFER: " + k.shown + std::string(25, ' ') + "║");
  }
}

TEST(Menu, OtherKeysChangeNothing) {
  Program p;
  p.keys("<F3><F7><F8><F9><F10><PgUp><PgDn>x7<Enter>Q<AltF10>");
  EXPECT_EQ(p.rows(), fixture_screen("screens/menu.txt"));
}

TEST(TermsPages, EachPageMatchesItsLayout) {
  struct Case {
    const char* keys;
    const char* page;
  } cases[] = {
      {"<F1>", "terms1.txt"},
      {"<F1><PgDn>", "terms2.txt"},
      {"<F1><PgDn><PgDn>", "terms3.txt"},
      {"<F1><PgUp>", "terms1.txt"},                        // nothing before page 1
      {"<F1><PgDn><PgDn><PgDn>", "terms3.txt"},            // nothing after page 3
      {"<F1><PgDn><PgDn><PgUp><PgUp>", "terms1.txt"},      // 1, 2, 3, 2, 1
      {"<F1><PgDn><PgDn><PgUp>", "terms2.txt"},
      {"<F1><F1><F2><F4><AltF10>", "terms1.txt"},          // only F3, paging and Alt-Q act
      {"<F1><F3><F1>", "terms1.txt"},
  };
  for (const Case& k : cases) {
    Program p;
    p.keys(k.keys);
    EXPECT_EQ(p.rows(), fixture_screen("screens/" + std::string(k.page))) << k.keys;
    EXPECT_EQ(p.cursor_row(), 24) << k.keys;
    EXPECT_EQ(p.cursor_col(), 0) << k.keys;
  }
}

TEST(TermsPages, LabelsHeadingsAndFormulasStandWhereTheyBelong) {
  // (page keys, row, column, text) for every text quoted exactly.
  struct Spot {
    const char* keys;
    int row, col;
    const char* text;
  } spots[] = {
      {"<F1>", 0, 26, "  G O L F I N G  T E R M S  "},
      {"<F1>", 1, 2, "GROSS SCORE"},
      {"<F1>", 3, 2, "ADJUSTED"},
      {"<F1>", 4, 2, "SCORE"},
      {"<F1>", 6, 2, "EQUITABLE"},
      {"<F1>", 7, 2, "STROKE"},
      {"<F1>", 8, 2, "CONTROL"},
      {"<F1>", 8, 19, "HANDICAP"},
      {"<F1>", 8, 40, "LIMITATION OF HOLE SCORE"},
      {"<F1>", 10, 16, "Plus or Scratch"},
      {"<F1>", 12, 17, "1 through 18"},
      {"<F1>", 16, 16, "19 through 36"},
      {"<F1>", 20, 16, "37 through 40"},
      {"<F1><PgDn>", 2, 2, "ESC"},
      {"<F1><PgDn>", 3, 2, "(cont.)"},
      {"<F1><PgDn>", 11, 2, "COURSE"},
      {"<F1><PgDn>", 12, 2, "RATING"},
      {"<F1><PgDn>", 14, 2, "COURSE"},
      {"<F1><PgDn>", 15, 2, "SLOPE"},
      {"<F1><PgDn>", 19, 2, "HANDICAP"},
      {"<F1><PgDn>", 20, 2, "DIFFERENTIAL"},
      {"<F1><PgDn>", 20, 17, "HD = (Adjusted Score - Course Rating) * (113/Course Slope)"},
      {"<F1><PgDn><PgDn>", 2, 2, "HANDICAP"},
      {"<F1><PgDn><PgDn>", 3, 2, "INDEX"},
      {"<F1><PgDn><PgDn>", 7, 2, "YOUR"},
      {"<F1><PgDn><PgDn>", 8, 2, "PLAYING"},
      {"<F1><PgDn><PgDn>", 9, 2, "HANDICAP"},
      {"<F1><PgDn><PgDn>", 11, 17, "Formula:"},
      {"<F1><PgDn><PgDn>", 11, 27, "PLAYING HANDICAP = Handicap Index * (Slope/113)"},
      {"<F1><PgDn><PgDn>", 13, 2, "REVISING"},
      {"<F1><PgDn><PgDn>", 14, 2, "YOUR"},
      {"<F1><PgDn><PgDn>", 15, 2, "HANDICAP"},
  };
  for (const Spot& s : spots) {
    Program p;
    p.keys(s.keys);
    const int len = static_cast<int>(std::string(s.text).size());
    EXPECT_EQ(p.cells(s.row, s.col, len), s.text) << s.keys << " row " << s.row;
  }
  // Definitions start with a dash in column 14 and end before column 78 on every page.
  for (const char* keys : {"<F1>", "<F1><PgDn>", "<F1><PgDn><PgDn>"}) {
    Program p;
    p.keys(keys);
    for (int r = 1; r <= 22; ++r) {
      EXPECT_EQ(p.cells(r, 78, 1), " ") << keys << " row " << r << " reaches column 78";
      EXPECT_EQ(p.cells(r, 1, 1), " ") << keys << " row " << r;
      std::string dash = p.cells(r, 14, 1);
      EXPECT_TRUE(dash == " " || dash == "-") << keys << " row " << r;
    }
  }
}

TEST(TermsPages, APercentSignIsShownAsItself) {
  Program p;
  p.keys("<F1><PgDn><PgDn>");
  EXPECT_NE(p.row(3).find("96%"), std::string::npos);
}

TEST(NamePrompt, FirstRunAsksAndStoresTheName) {
  Program p = Program::first_run();
  p.keys("");
  EXPECT_EQ(p.row(0), "╔══════════════════════════════════════════════════════════════════════════════╗");
  EXPECT_EQ(p.row(1), "║   KEY IN: YOUR NAME(UP TO 22 CHARACTERS),                                    ║");
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>______________________                  ║");
  EXPECT_EQ(p.row(3), "╠══════════════════════════════════════════════════════════════════════════════╣");
  EXPECT_EQ(p.row(4), "╚══════════════════════════════════════════════════════════════════════════════╝");
  EXPECT_EQ(p.cursor_row(), 2);
  EXPECT_EQ(p.cursor_col(), 39);
  EXPECT_TRUE(p.has_file("name.fil"));
  EXPECT_EQ(p.file("name.fil"), "");  // made empty while the prompt shows
}

TEST(NamePrompt, ConfirmationAndRetype) {
  Program p = Program::first_run();
  p.keys("Pat  O Golfer\n");
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>Pat  O Golfer_________                  ║");
  EXPECT_EQ(p.row(3), "╚═════════════ PRESS: F1 - NAME IS CORRECT, F2 - RETYPE THE NAME ══════════════╝");
  EXPECT_EQ(p.row(4), std::string(80, ' '));
  EXPECT_EQ(p.file("name.fil"), "");  // nothing until F1

  p.keys("Pat  O Golfer\n<F2>");
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>______________________                  ║");
  EXPECT_EQ(p.row(3), "╠══════════════════════════════════════════════════════════════════════════════╣");
  EXPECT_EQ(p.row(4), "╚══════════════════════════════════════════════════════════════════════════════╝");

  p.keys("Wrong\n<F2>Pat  O Golfer\n<F1>");
  EXPECT_EQ(p.file("name.fil"), "Pat  O Golfer\n");
  EXPECT_EQ(p.row(3), "║                      GOLFER: Pat  O Golfer                                   ║");

  p.keys("");  // asked once only
  EXPECT_EQ(p.row(3), "║                      GOLFER: Pat  O Golfer                                   ║");
}

TEST(NamePrompt, TwentyTwoCharactersFitTwentyThreeDoNot) {
  const std::string n22(22, 'a'), n23(23, 'b');
  Program p = Program::first_run();
  p.keys(n23 + "\n");
  EXPECT_EQ(p.row(5), " Name: " + n23 + " is too long, please try again" + std::string(80 - 60, ' '));
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>______________________                  ║");
  EXPECT_EQ(p.cursor_row(), 2);
  EXPECT_EQ(p.cursor_col(), 39);

  p.keys(n23 + "\n" + n22 + "\n");
  EXPECT_EQ(p.row(5), std::string(80, ' '));  // the message is blanked
  p.keys(n23 + "\n" + n22 + "\n<F1>");
  EXPECT_EQ(p.file("name.fil"), n22 + "\n");
  EXPECT_EQ(p.row(3), "║                      GOLFER: " + n22 + " " + std::string(25, ' ') + "║");
}

TEST(NamePrompt, ALongNamesMessageIsBlankedOnEveryRowItReached) {
  // 127 characters (all a line keeps): the message runs from row 5 into row 7.
  const std::string long_name(127, 'n');
  Program p = Program::first_run();
  p.keys(long_name + "\n");
  ASSERT_NE(p.row(7), std::string(80, ' '));
  p.keys(long_name + "\nPat\n");
  for (int r = 4; r <= 7; ++r) EXPECT_EQ(p.row(r), std::string(80, ' ')) << r;
}

TEST(NamePrompt, AnEmptyNameIsAccepted) {
  Program p = Program::first_run();
  p.keys("\n<F1>");
  EXPECT_EQ(p.file("name.fil"), "\n");
  EXPECT_EQ(p.row(3), "║                      GOLFER: " + std::string(23 + 25, ' ') + "║");
}

TEST(NamePrompt, AnEmptyNameFileAsksAgain) {
  Program p;
  p.with_file("name.fil", "").keys("");
  EXPECT_EQ(p.row(1), "║   KEY IN: YOUR NAME(UP TO 22 CHARACTERS),                                    ║");
}

TEST(NamePrompt, TheQuestionTakesOnlyItsOwnKeys) {
  Program p = Program::first_run();
  p.keys("Pat\n");
  const std::vector<std::string> question = p.rows();
  p.keys("Pat\n<AltQ><F3><F5><AltF10>q\n");
  EXPECT_EQ(p.rows(), question);
  EXPECT_EQ(p.file("name.fil"), "");
}

TEST(NamePrompt, EndOfInputOrCtrlCQuitsAndLeavesTheFileEmpty) {
  struct Case {
    const char* what;
    const char* keys;
  } cases[] = {
      {"end of input at the name prompt", "Pat"},
      // The Enter and F1 after it would have stored the name, were the Ctrl-C only dropped.
      {"Ctrl-C at the name prompt", "Pat<x03>\n<F1>"},
      {"end of input at the name's question", "Pat\n"},
      {"Ctrl-C at the name's question", "Pat\n<x03><F1>"},
      {"Ctrl-C at the name's question after a retype", "Pat\n<F2>Pat\n<x03><F1>"},
  };
  for (const Case& k : cases) {
    Program p = Program::first_run();
    p.keys(k.keys);
    expect_only_end_of_velk(p, k.what);
    EXPECT_EQ(p.file("name.fil"), "") << k.what;
  }
}

// "ln -s /dev/null name.fil" keeps no name: the notice that says so waits for F1, or Ctrl-C.
TEST(NamePrompt, CtrlCAtTheNoticeOfANameNotStoredQuits) {
  Program p = Program::first_run();
  std::filesystem::create_symlink("/dev/null", p.dir() + "/name.fil");
  p.keys("Pat\n<F1><x03><F1><F2>1/1/96 85 72 113\n<F1><F2>");
  expect_only_end_of_velk(p, "Ctrl-C at the notice");
  EXPECT_EQ(p.file("scores").find("1996"), std::string::npos) << p.file("scores");
}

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
  EXPECT_EQ(p.row(3), "╠══════════════════════════════════════════════════════════════════════════════╣");
}

}  // namespace
}  // namespace velk
