// What a terminal's character set makes of the console's glyphs.
#include "platform/glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_setup.h"

namespace velk {
namespace {

const char* const kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(Glyphs, Latin1KeepsItsLettersAndDrawsFramesInTheLineDrawingSet) {
  GlyphTable t = glyphs_in("ISO-8859-1", kXtermAcsc);
  EXPECT_EQ(t[0x82], (Glyph{"\xE9", false}));  // é
  EXPECT_EQ(t[0xF8], (Glyph{"\xB0", false}));  // °, in Latin-1 itself
  EXPECT_EQ(t[0xC9], (Glyph{"l", true}));      // ╔ as ┌
  EXPECT_EQ(t[0xCD], (Glyph{"q", true}));      // ═ as ─
  EXPECT_EQ(t[0xBA], (Glyph{"x", true}));      // ║ as │
  EXPECT_EQ(t[0xCE], (Glyph{"n", true}));      // ╬ as ┼
  EXPECT_EQ(t[0xB0], (Glyph{"#", false}));     // ░: xterm's set has no board of squares
  EXPECT_EQ(t['A'], (Glyph{"A", false}));
  EXPECT_EQ(t[0], (Glyph{" ", false}));
}

TEST(Glyphs, Koi8rHasDoubleLinesOfItsOwn) {
  GlyphTable t = glyphs_in("KOI8-R", kXtermAcsc);
  for (std::uint8_t code : {0xC9, 0xCD, 0xBA, 0xBB, 0xBC, 0xC8, 0xCC, 0xB9}) {
    EXPECT_FALSE(t[code].line_drawing) << int(code);
    ASSERT_EQ(t[code].bytes.size(), 1u) << int(code);
    EXPECT_GE(static_cast<unsigned char>(t[code].bytes[0]), 0x80) << int(code);
  }
  EXPECT_EQ(t[0x82], (Glyph{"e", false}));  // é is not in KOI8-R
}

TEST(Glyphs, WithoutLineDrawingOrAKnownSetEverythingIsAscii) {
  GlyphTable t = glyphs_in("NO-SUCH-CHARSET", "");
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(t[code].line_drawing) << code;
    ASSERT_EQ(t[code].bytes.size(), 1u) << code;
    unsigned char b = static_cast<unsigned char>(t[code].bytes[0]);
    EXPECT_TRUE(b >= 0x20 && b < 0x7F) << code;
  }
  EXPECT_EQ(t[0xC9].bytes, "+");
  EXPECT_EQ(t[0xCD].bytes, "=");
  EXPECT_EQ(t[0xBA].bytes, "|");
  EXPECT_EQ(t[0x9A].bytes, "U");  // Ü
}

}  // namespace
}  // namespace velk
