/*
 * Drives the program with scripted keys and checks how it asks for the golfer's name, confirms it
 * and stores it in name.fil. Each keys() call is a new run from the first key, in the same
 * directory, so a script repeats the keys that lead to the state it wants, while files left by an
 * earlier run still count. The later tests end the input early, or put a link to something that
 * keeps no data in the file's place.
 */
#include "shell/name_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "support/fault_env.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::expect_only_end_of_velk;
using test::Node;
using test::node_at;
using test::Program;

TEST(NamePrompt, FirstRunAsksAndStoresTheName) {
  Program p = Program::first_run();
  p.keys("");
  EXPECT_EQ(p.row(0), "╔══════════════════════════════════════════════════════════════════════════════╗");
  EXPECT_EQ(p.row(1), "║   KEY IN: YOUR NAME(UP TO 22 CHARACTERS),                                    ║");
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>______________________                  ║");
  EXPECT_EQ(p.row(3), "╠══════════════════════════════════════════════════════════════════════════════╣");
  EXPECT_EQ(p.row(4), "╚══════════════════════════════════════════════════════════════════════════════╝");
  EXPECT_EQ(p.cursor_row(), 2);
  // The field starts after the border, the text and the five arrows, at column 39 counted from 0,
  // and its 22 underscores reach column 60.
  EXPECT_EQ(p.cursor_col(), 39);
  EXPECT_TRUE(p.has_file("name.fil"));
  EXPECT_EQ(p.file("name.fil"), "");  // made empty while the prompt shows
}

TEST(NamePrompt, ConfirmationAndRetype) {
  Program p = Program::first_run();
  p.keys("Pat  O Golfer\n");
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>Pat  O Golfer_________                  ║");
  EXPECT_EQ(p.row(3), "╚═════════════ PRESS: F1 - NAME IS CORRECT, F2 - RETYPE THE NAME ══════════════╝");
  // The question closes the frame one row higher, so the old bottom edge has to be blanked here
  // and drawn again after F2.
  EXPECT_EQ(p.row(4), std::string(80, ' '));
  EXPECT_EQ(p.file("name.fil"), "");  // nothing until F1

  p.keys("Pat  O Golfer\n<F2>");
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>______________________                  ║");
  EXPECT_EQ(p.row(3), "╠══════════════════════════════════════════════════════════════════════════════╣");
  EXPECT_EQ(p.row(4), "╚══════════════════════════════════════════════════════════════════════════════╝");

  // The retyped name replaces "Wrong" completely; only what F1 confirms reaches the file.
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
  // The message takes 7 + 23 + 30 = 60 columns, and the rest of the row must be blank.
  EXPECT_EQ(p.row(5), " Name: " + n23 + " is too long, please try again" + std::string(80 - 60, ' '));
  EXPECT_EQ(p.row(2), "║   AND PRESS ENTER:              >>>>>______________________                  ║");
  EXPECT_EQ(p.cursor_row(), 2);
  EXPECT_EQ(p.cursor_col(), 39);

  p.keys(n23 + "\n" + n22 + "\n");
  EXPECT_EQ(p.row(5), std::string(80, ' '));  // the message is blanked
  // The run before ended without F1 and stored nothing, so the same keys are given again with F1
  // at the end.
  p.keys(n23 + "\n" + n22 + "\n<F1>");
  EXPECT_EQ(p.file("name.fil"), n22 + "\n");
  EXPECT_EQ(p.row(3), "║                      GOLFER: " + n22 + " " + std::string(25, ' ') + "║");
}

TEST(NamePrompt, ALongNamesMessageIsBlankedOnEveryRowItReached) {
  // 127 characters (all a line keeps): the message runs from row 5 into row 7.
  const std::string long_name(127, 'n');
  Program p = Program::first_run();
  p.keys(long_name + "\n");
  // The message is 7 + 127 + 30 = 164 characters long: two full rows and four characters in row 7.
  // If it did not get that far, the blank rows checked below would prove nothing.
  ASSERT_NE(p.row(7), std::string(80, ' '));
  p.keys(long_name + "\nPat\n");
  for (int r = 4; r <= 7; ++r) EXPECT_EQ(p.row(r), std::string(80, ' ')) << r;
}

TEST(NamePrompt, AnEmptyNameIsAccepted) {
  Program p = Program::first_run();
  p.keys("\n<F1>");
  // An accepted empty name is stored as a lone newline, which differs from the file of no bytes
  // that makes the program ask again.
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
  // The name is typed again to get back to the question. Neither the keys that mean something
  // elsewhere nor a second Enter may answer it.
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
    // A file left empty makes the next start ask for the name again.
    EXPECT_EQ(p.file("name.fil"), "") << k.what;
  }
}

// "ln -s /dev/null name.fil" keeps no name: the notice that says so waits for F1, or Ctrl-C.
TEST(NamePrompt, CtrlCAtTheNoticeOfANameNotStoredQuits) {
  Program p = Program::first_run();
  std::filesystem::create_symlink("/dev/null", p.dir() + "/name.fil");
  p.keys("Pat\n<F1><x03><F1><F2>1/1/96 85 72 113\n<F1><F2>");
  expect_only_end_of_velk(p, "Ctrl-C at the notice");
  // The keys after Ctrl-C would close the notice and enter a round of 1996, so finding that year
  // would mean the program had read on.
  EXPECT_EQ(p.file("scores").find("1996"), std::string::npos) << p.file("scores");
}

// "ln -s /dev/null name.fil" says: keep no name. The name then serves the run it is typed in.
TEST(StoreKinds, ANameFileLinkedToADeviceOrAFifoKeepsNoNameAndStaysAsItIs) {
  for (const test::NotAFile& k : test::kNotFiles) {
    // Compared as text, since only devices and fifos are wanted here.
    if (std::string_view(k.what) == "a directory") continue;
    SCOPED_TRACE(k.what);
    test::Program p = test::Program::first_run();
    const std::string node = p.dir() + "/keep-nothing";
    // Some systems or users cannot make such a node; that kind is then skipped and the others
    // still run.
    if (!k.make(node)) {
      std::cout << "[ skipped ] " << k.what << " cannot be made here\n";
      continue;
    }
    fs::create_symlink(node, p.dir() + "/name.fil");
    const Node before = node_at(node);
    p.keys("Pat Golfer\n<F1>");
    EXPECT_EQ(p.row(5), " The name could not be stored in name.fil (it is not a regular file).           ");
    // The first F1 confirms the name, the second closes the notice and Alt-Q leaves the program.
    p.keys("Pat Golfer\n<F1><F1><AltQ>");
    EXPECT_EQ(p.final_screen().row_text(0).substr(0, 11), "END OF VELK");
    const Node after = node_at(node);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.rdev, before.rdev);
    // An equal inode shows that the node was not deleted and replaced by a new one of the same
    // type.
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_TRUE(fs::is_symlink(p.dir() + "/name.fil"));
    // The next run finds no name and asks again.
    p.keys("");
    EXPECT_EQ(p.row(1).substr(0, 48), test::framed("   KEY IN: YOUR NAME(UP TO 22 CHARACTERS), ").substr(0, 48));
  }
}

}  // namespace
}  // namespace velk
