#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/painter.h"

namespace velk {

// The terminal's character set as the locale names it. C and POSIX, and a locale that names no
// character set, count as UTF-8: most terminals are.
struct Charset {
  bool utf8 = true;
  std::string name;  // as iconv knows it, when not UTF-8
};

// `lc_all`, `lc_ctype`, `lang`: the environment's values (null when unset). `loaded` gives the
// character set of a locale that names none itself ("de_DE" is ISO-8859-1), or nothing.
Charset charset_of(const char* lc_all, const char* lc_ctype, const char* lang,
                   std::optional<std::string> (*loaded)(const char* name));
Charset terminal_charset();

// The console's glyphs in a character set other than UTF-8 (see glyphs_for), with the
// terminal's acsc pairs (empty: it has no line-drawing set).
GlyphTable glyphs_in(const std::string& charset, std::string_view acsc);
// What the bytes 0x80..0xFF are in a character set of one byte a character (0: none).
std::array<char32_t, 128> high_bytes_in(const std::string& charset);

// What the terminal needs, from its terminfo entry and the character set.
struct TerminalSetup {
  std::string type;  // the terminfo entry's name as given
  PaintCaps caps;
  std::string enter;  // at the start: the program's screen, plain attributes
  std::string leave;  // at the end: the normal screen back
  std::string clear;  // for the last words on the normal screen
  bool linux_console = false;
  // What bytes 0x80..0xFF typed on a single-byte character set are (0: nothing the program
  // takes). Empty on UTF-8.
  std::optional<std::array<char32_t, 128>> high_bytes;
};

// Reads the terminfo entry named by TERM (xterm's when TERM is unset or names a type the database
// lacks) for the terminal on `fd`. Throws std::runtime_error, writing nothing, when the terminal
// cannot place the cursor: no cursor addressing, or a hardcopy or generic type.
TerminalSetup set_up_terminal(const Charset& charset, int fd);

// A terminal capability without its padding ("$<5>"), which terminals that keep up ignore.
std::string without_padding(std::string_view cap);

}  // namespace velk
