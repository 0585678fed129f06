// What a terminal's character set makes of the console's glyphs and of the bytes typed on it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/glyphs.h"
#include "platform/key_decoder.h"
#include "platform/terminal_setup.h"

namespace velk {
namespace {

struct LocaleCase {
  const char *lc_all, *lc_ctype, *lang;
  const char* installed;  // the set a locale without one in its name has here; null: not here
  bool utf8;
  const char* name;
};

const char* g_installed = nullptr;
std::optional<std::string> installed(const char*) {
  if (!g_installed) return std::nullopt;
  return std::string(g_installed);
}

TEST(Charset, TheLocaleNamesIt) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, nullptr, true, ""},
      {"", "", "", nullptr, true, ""},
      {"C", nullptr, "de_DE.ISO-8859-1", nullptr, true, ""},
      {nullptr, "POSIX", nullptr, nullptr, true, ""},
      {nullptr, nullptr, "en_US.UTF-8", nullptr, true, ""},
      {nullptr, nullptr, "en_US.utf8@euro", nullptr, true, ""},
      {nullptr, nullptr, "C.UTF-8", nullptr, true, ""},
      {nullptr, nullptr, "de_DE.ISO-8859-1", nullptr, false, "ISO-8859-1"},
      {nullptr, nullptr, "de_DE.ISO-8859-15@euro", nullptr, false, "ISO-8859-15"},
      {nullptr, "ru_RU.KOI8-R", "en_US.UTF-8", nullptr, false, "KOI8-R"},
      {"en_US.UTF-8", "ru_RU.KOI8-R", nullptr, nullptr, true, ""},
      {nullptr, nullptr, "de_DE", "ISO-8859-1", false, "ISO-8859-1"},
      {nullptr, nullptr, "de_DE", "UTF-8", true, ""},
      {nullptr, nullptr, "de_DE", "ANSI_X3.4-1968", true, ""},
      // Not installed and naming no set: nothing says it is not UTF-8.
      {nullptr, nullptr, "de_DE", nullptr, true, ""},
  };
  for (const LocaleCase& c : cases) {
    g_installed = c.installed;
    Charset got = charset_of(c.lc_all, c.lc_ctype, c.lang, installed);
    SCOPED_TRACE(std::string(c.lang ? c.lang : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-"));
    EXPECT_EQ(got.utf8, c.utf8);
    if (!c.utf8) {
      EXPECT_EQ(got.name, c.name);
    }
  }
  g_installed = nullptr;
}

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

// Typed on a single-byte set, a character is its own byte, not half of a UTF-8 one.
TEST(Glyphs, BytesTypedOnLatin1AreItsCharacters) {
  KeyDecoder d;
  d.use_single_bytes(high_bytes_in("ISO-8859-1"));
  auto t = KeyDecoder::Clock::now();
  d.feed("\xE9\xC9\xC3\x89x", t);  // é É, then what UTF-8 would read as É, then x
  std::string got;
  while (auto b = d.next()) got += static_cast<char>(*b);
  // é is 0x82 in code page 437, É 0x90 (Alt-Q's code, as on the original keyboard); Ã has no
  // code and the control 0x89 is nothing.
  EXPECT_EQ(got, "\x82\x90x");
}

}  // namespace
}  // namespace velk
