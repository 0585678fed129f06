/*
 * Pins down how strings are made fit to show: controls and malformed bytes become visible escapes,
 * a long value is cut and ends in three dots, and outer blanks are dropped. The cut is measured on
 * the escaped text, so escaping and cutting meet in the Echoed test.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace velk {
namespace {

TEST(Printable, ControlsAndStrayBytesAreEscapedAndCharactersKept) {
  struct Case {
    const char* what;
    // A std::string can hold a NUL if its length is given. Some literals are split because a hex
    // escape would swallow the digits 31 that follow.
    std::string in, out;
  } cases[] = {
      {"plain text", "12.5 abc", "12.5 abc"},
      {"UTF-8 letters", "G\xC3\xB6tz \xE2\x80\x94 \xF0\x9F\x8F\x8C", "G\xC3\xB6tz \xE2\x80\x94 \xF0\x9F\x8F\x8C"},
      {"a line feed", "two\nlines", "two\\x0alines"},
      {"Escape", "\x1b[2J", "\\x1b[2J"},
      {"NUL", std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"C1 CSI as a character",
       "a\xC2\x9B"
       "31m",
       "a\\u009b31m"},
      {"C1 CSI as a lone byte",
       "a\x9b"
       "31m",
       "a\\x9b31m"},
      {"no-break space is a character", "a\xC2\xA0z", "a\xC2\xA0z"},
      {"a byte UTF-8 never uses", "\xFF", "\\xff"},
      {"an overlong form", "\xC0\x80", "\\xc0\\x80"},
      {"a character cut short", "\xE2\x80", "\\xe2\\x80"},
      {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.what;
}

TEST(Echoed, AValueIsCutAfterAFewDozenCharacters) {
  EXPECT_EQ(echoed(std::string(kLongestEchoed, 'x')), std::string(kLongestEchoed, 'x'));
  EXPECT_EQ(echoed(std::string(kLongestEchoed + 1, 'x')), std::string(kLongestEchoed, 'x') + "...");
  // Columns are counted, not bytes: a character takes one, an escape as many as it shows.
  std::string accents;
  for (std::size_t k = 0; k <= kLongestEchoed; ++k) accents += "\xC3\xA9";
  EXPECT_EQ(echoed(accents), accents.substr(0, 2 * kLongestEchoed) + "...");
  // Each Escape takes four columns, so ten fill 40 and an eleventh would need 44. The expected
  // text holds for a limit of 40 to 43.
  EXPECT_EQ(echoed(std::string(kLongestEchoed, '\x1b')), "\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b\\x1b...");
  // Three columns and four more make 7, over the limit of 6, so the whole escape goes.
  EXPECT_EQ(echoed("abc\x1b", 6), "abc...") << "an escape is never cut in two";
  // A megabyte field gives a line of a few dozen characters.
  EXPECT_LT(echoed(std::string(1 << 20, '7')).size(), 2 * kLongestEchoed);
}

TEST(Trimmed, BlanksAndTabsGoFromBothEnds) {
  EXPECT_EQ(trimmed(" \t Score \t"), "Score");
  EXPECT_EQ(trimmed("a b"), "a b");
  EXPECT_EQ(trimmed(" \t "), "");
}

}  // namespace
}  // namespace velk
