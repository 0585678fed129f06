/*
 * Drives a Console through a headless backend whose keys come from a script, then inspects the 25
 * by 80 screen and the values returned. Writing moves the cursor, wraps and scrolls. Reading a
 * word or a line echoes the typing and lets it be edited until Enter; words left on that line
 * serve the next read. Once the input has ended, by running out or by Ctrl-C, further reads report
 * the end again.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "console/keys.h"
#include "support/headless.h"
#include "support/text.h"

namespace velk {
namespace {

using test::blank_row;

// A console fed from a key script.
struct Fed {
  explicit Fed(std::string_view script) : backend(key_bytes(script)), c(backend) {}
  std::string row(int r) const { return c.screen().row_text(r); }
  // Must stay declared before the console: members are built in this order, and the console is
  // constructed from the backend.
  HeadlessBackend backend;
  Console c;
};

TEST(ConsoleWrite, EightiethCharacterMovesToNextRowWithoutTerminator) {
  Fed f("");
  f.c.write(std::string(80, 'a'));
  EXPECT_EQ(f.c.screen().row, 1);
  EXPECT_EQ(f.c.screen().col, 0);
  f.c.write("b");
  EXPECT_EQ(f.row(1), "b" + std::string(79, ' '));
}

TEST(ConsoleWrite, EightiethCharacterOfLastRowScrollsAtOnce) {
  Fed f("");
  f.c.write("top");
  f.c.move_cursor(24, 0);
  // 79 characters leave the cursor in the last column; the next one fills the row and scrolls the
  // screen.
  f.c.write(std::string(79, 'z'));
  EXPECT_EQ(f.row(0).substr(0, 3), "top");  // nothing scrolled yet
  f.c.write("!");
  EXPECT_EQ(f.row(0), blank_row());
  EXPECT_EQ(f.row(23), std::string(79, 'z') + "!");
  EXPECT_EQ(f.row(24), blank_row());
  EXPECT_EQ(f.c.screen().row, 24);
  EXPECT_EQ(f.c.screen().col, 0);
}

TEST(ConsoleWrite, CarriageReturnAndLineFeed) {
  Fed f("");
  // A carriage return goes to column 0 without erasing, so X replaces only the a.
  f.c.write("abc\rX");
  EXPECT_EQ(f.row(0).substr(0, 3), "Xbc");
  f.c.move_cursor(24, 5);
  f.c.write("end\n");
  EXPECT_EQ(f.row(23).substr(5, 3), "end");  // the line feed on row 24 scrolled
  EXPECT_EQ(f.c.screen().row, 24);
  EXPECT_EQ(f.c.screen().col, 0);
}

TEST(ConsoleWrite, ClearBlanksAndHomes) {
  Fed f("");
  f.c.write("junk");
  f.c.move_cursor(10, 10);
  f.c.clear();
  EXPECT_EQ(f.row(0), blank_row());
  EXPECT_EQ(f.c.screen().row, 0);
  EXPECT_EQ(f.c.screen().col, 0);
}

TEST(GetKey, ExtendedKeysComeAsOneCode) {
  struct Case {
    const char* script;
    int16_t key;
  } cases[] = {
      {"<F1>", kF1},
      {"<F2>", kF2},
      {"<F8>", kF8},
      {"<PgUp>", kPgUp},
      {"<PgDn>", kPgDn},
      {"<AltQ>", kAltQ},
      {"<AltF10>", kAltF10},
      {"a", 'a'},
      {"<Enter>", kEnter},
      // A character of code 128 or more is the same code as the extended key: É reads as Alt-Q.
      {"É", kAltQ},
      {"╗", kF1},
  };
  for (const Case& k : cases) {
    Fed f(k.script);
    EXPECT_EQ(f.c.get_key(), k.key) << k.script;
    // The end must follow at once, which shows that no second byte of an extended key was left
    // over.
    EXPECT_EQ(f.c.get_key(), kEndOfInput) << k.script;
  }
}

// A zero announces an extended key, so without a following byte there is no key to return.
TEST(GetKey, ZeroAtTheVeryEndIsEndOfInput) {
  Fed f("<x00>");
  EXPECT_EQ(f.c.get_key(), kEndOfInput);
  EXPECT_EQ(f.c.get_key(), kEndOfInput);
}

TEST(ReadWord, TypeAheadStaysPendingAndIsNotEchoedAgain) {
  Fed f("12/05/95 82\n");
  f.c.move_cursor(3, 39);
  EXPECT_EQ(f.c.read_word(), "12/05/95");
  EXPECT_EQ(f.row(3).substr(39, 11), "12/05/95 82");
  EXPECT_EQ(f.c.screen().row, 4);  // Enter moved the cursor down
  f.c.move_cursor(6, 39);
  // The count of waits is the proof that "82" comes from the line already typed.
  long waits = f.backend.waits();
  EXPECT_EQ(f.c.read_word(), "82");
  EXPECT_EQ(f.backend.waits(), waits);  // taken without waiting
  EXPECT_EQ(f.row(6), blank_row());     // and without echo
}

TEST(ReadWord, EmptyLinesAndLeadingBlanksAreSkipped) {
  Fed f("\n   \n  \t word rest\n");
  f.c.move_cursor(2, 10);
  EXPECT_EQ(f.c.read_word(), "word");
  // The script has three line ends, which take the cursor from row 2 to row 5.
  EXPECT_EQ(f.c.screen().row, 5);  // each Enter moved down one row
  EXPECT_EQ(f.c.read_word(), "rest");
  EXPECT_EQ(f.c.read_word(), std::nullopt);
}

TEST(ReadWord, BackspaceEditsTheLineAndTheEcho) {
  // 72 loses its 2 and becomes 71, then the x goes and the 3 follows: 71.3.
  Fed f("72<Bksp>1.x<Bksp>3\n");
  f.c.move_cursor(9, 39);
  EXPECT_EQ(f.c.read_word(), "71.3");
  EXPECT_EQ(f.row(9).substr(39, 6), "71.3  ");
}

TEST(ReadWord, BackspaceAtLineStartDoesNothing) {
  Fed f("<Bksp><Bksp>ab\n");
  f.c.move_cursor(1, 5);
  EXPECT_EQ(f.c.read_word(), "ab");
  // Column 4 is still blank and the word starts in column 5, so the backspaces did not move the
  // cursor left.
  EXPECT_EQ(f.row(1).substr(4, 4), " ab ");
}

TEST(ReadWord, ExtendedKeysAndControlBytesAreNotTyped) {
  Fed f("1<F1>2<x01><x1b><PgDn>3\n");
  EXPECT_EQ(f.c.read_word(), "123");
}

TEST(ReadWord, CtrlCWhileTypingOrAtAKeyWaitEndsTheInput) {
  for (const char* typed : {"12<x03>3\n", "<x03>"}) {
    // The "12" typed before Ctrl-C is thrown away, not returned as a word.
    Fed word(typed);
    EXPECT_EQ(word.c.read_word(), std::nullopt) << typed;
    Fed line(typed);
    EXPECT_EQ(line.c.read_line(), std::nullopt) << typed;
  }
  // At a key wait too, as SIGINT: nothing after it is read.
  Fed key("<x03><F1>");
  EXPECT_EQ(key.c.get_key(), kEndOfInput);
  EXPECT_EQ(key.c.get_key(), kEndOfInput);
  EXPECT_EQ(key.c.read_word(), std::nullopt);
}

TEST(ReadWord, AVeryLongLineIsCutWithoutHarm) {
  std::string line(10000, 'x');
  Fed f(line + " next\n");
  f.c.move_cursor(20, 0);
  auto word = f.c.read_word();
  // Stops here on an empty result, since the next line dereferences it.
  ASSERT_TRUE(word);
  EXPECT_EQ(word->size(), Console::kMaxLine);
  // " next" came after the cut, so it was never taken; the next read ends with the input.
  EXPECT_EQ(f.c.read_word(), std::nullopt);
}

TEST(ReadLine, KeepsBlanksAndDropsTheLineEnd) {
  Fed f("  Pat  O Golfer \n");
  EXPECT_EQ(f.c.read_line(), "  Pat  O Golfer ");
  EXPECT_EQ(f.c.read_line(), std::nullopt);
}

}  // namespace
}  // namespace velk
