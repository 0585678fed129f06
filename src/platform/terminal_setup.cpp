/*
 * Turns the locale's variables and the TERM entry into the strings and tables that drive the
 * terminal. The character set is settled first, since set_up_terminal takes it as an argument and
 * builds the glyph table and the meaning of typed high bytes from it. Capabilities pass through
 * cap_or_empty, which drops their padding and turns a missing one into an empty string. What comes
 * out is a TerminalSetup of strings and tables, to be sent by whoever asked for it.
 */
#include "platform/terminal_setup.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/glyphs.h"
#include "platform/terminfo.h"

namespace velk {
namespace {

// Lets one comparison cover the spellings of a set: "UTF-8", "utf8" and "UTF_8" all become "utf8".
// A dot stays, so "ANSI_X3.4-1968" becomes "ansix3.41968".
std::string lowered_without_dashes(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Asks a locale object of its own, so the locale the process runs in is not changed. Nothing comes
// back when the system does not have the locale installed.
std::optional<std::string> loaded_codeset(const char* name) {
  locale_t loc = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return std::nullopt;
  // Copied into a string here because the pointer belongs to the locale, which is freed next.
  std::string codeset = ::nl_langinfo_l(CODESET, loc);
  ::freelocale(loc);
  return codeset;
}

// The cursor addressing of nearly every terminal in use, formatted without the library: it is
// done for every run of changed cells.
constexpr std::string_view kAnsiCup = "\033[%i%p1%d;%p2%dH";

// Rows and columns count from 0 in the program and from 1 on the terminal: row 4, column 9 gives
// "\033[5;10H". The %i in kAnsiCup asks the library for the same step.
void ansi_move(std::string& out, int row, int col) {
  out += "\033[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(col + 1);
  out += 'H';
}

// One conversion by iconv: the output, or nothing when `in` does not convert whole.
std::optional<std::string> convert(iconv_t cd, std::string_view in) {
  // Room for one character with its shift sequences. Output that does not fit makes iconv fail,
  // and the result is then nothing, not a cut-off string.
  char out[16];
  char* inp = const_cast<char*>(in.data());
  std::size_t inleft = in.size();
  char* outp = out;
  std::size_t outleft = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // The descriptor serves many characters in turn; the reset just above keeps a shift state or a
  // failure of the last one from leaking into this one.
  std::size_t done = ::iconv(cd, &inp, &inleft, &outp, &outleft);
  if (done == static_cast<std::size_t>(-1) || inleft != 0) return std::nullopt;
  // The state's closing bytes, for sets that shift.
  if (::iconv(cd, nullptr, nullptr, &outp, &outleft) == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(out, static_cast<std::size_t>(outp - out));
}

std::string utf32(char32_t cp) {
  std::string s(4, '\0');
  // Lowest byte first, as UTF-32LE has it: U+2500 becomes 00 25 00 00.
  for (int k = 0; k < 4; ++k) s[k] = static_cast<char>((cp >> (8 * k)) & 0xFF);
  return s;
}

std::string cap_or_empty(const Terminfo& info, const char* name) {
  std::optional<std::string> s = info.str(name);
  return s ? without_padding(*s) : std::string();
}

// The entry for `type`. A type the database lacks is taken for xterm's, as most terminals are;
// one it has that the library refuses (a hardcopy or generic type) cannot place the cursor.
Terminfo entry_for(const std::string& type, int fd) {
  // Tells the two failures apart: only an unknown type falls back to xterm, while a refused one
  // throws, since xterm's sequences would be wrong for it.
  Terminfo::Missing why = Terminfo::Missing::kUnknown;
  std::optional<Terminfo> info = Terminfo::load(type, fd, &why);
  if (info) return std::move(*info);
  if (why == Terminfo::Missing::kCannotDraw)
    throw std::runtime_error("the terminal type \"" + type +
                             "\" cannot place the cursor: its terminfo entry is for a hardcopy or generic terminal");
  if (std::optional<Terminfo> xterm = Terminfo::load("xterm", fd)) return std::move(*xterm);
  throw std::runtime_error("no terminfo entry for the terminal type \"" + type + "\", nor for xterm");
}

// What writes the bottom-right cell of a terminal that scrolls once it is written.
void take_corner(const Terminfo& info, PaintCaps& c) {
  // With "am" the cursor wraps after the last column, which scrolls the screen at the bottom
  // right; "xenl" puts the wrap off until the next character, so the corner can then be written
  // plainly.
  c.scrolls_at_corner = info.flag("am") && !info.flag("xenl");
  if (!c.scrolls_at_corner) return;
  c.margins_off = cap_or_empty(info, "rmam");
  c.margins_on = cap_or_empty(info, "smam");
  c.insert_char = cap_or_empty(info, "ich1");
  // Some entries have only the parameterised form; asked for one character, it does the same work
  // as ich1.
  if (c.insert_char.empty())
    if (std::optional<std::string> ich = info.str("ich")) c.insert_char = without_padding(with_parameters(*ich, 1));
  c.insert_on = cap_or_empty(info, "smir");
  c.insert_off = cap_or_empty(info, "rmir");
}

}  // namespace

std::string without_padding(std::string_view cap) {
  std::string out;
  for (std::size_t k = 0; k < cap.size(); ++k) {
    if (cap[k] == '$' && k + 1 < cap.size() && cap[k + 1] == '<') {
      std::size_t close = cap.find('>', k);
      // A "$<" that is never closed is not padding and is kept as text.
      if (close != std::string_view::npos) {
        // Stops on the '>' itself; the loop's own step then moves past it.
        k = close;
        continue;
      }
    }
    out += cap[k];
  }
  return out;
}

GlyphTable glyphs_in(const std::string& charset, std::string_view acsc) {
  iconv_t to = ::iconv_open(charset.c_str(), "UTF-32LE");
  const iconv_t none = reinterpret_cast<iconv_t>(-1);
  GlyphTable t = glyphs_for(
      [&](char32_t cp) -> std::optional<std::string> {
        // A set iconv does not know yields nothing for each character asked for, and glyphs_for
        // still gets to work from acsc.
        if (to == none) return std::nullopt;
        return convert(to, utf32(cp));
      },
      acsc);
  if (to != none) ::iconv_close(to);
  return t;
}

std::array<char32_t, 128> high_bytes_in(const std::string& charset) {
  // Starts as all zeros, which is also the answer when iconv does not know the set.
  std::array<char32_t, 128> high{};
  iconv_t from = ::iconv_open("UTF-32LE", charset.c_str());
  if (from == reinterpret_cast<iconv_t>(-1)) return high;
  for (int b = 0x80; b < 0x100; ++b) {
    // Only whole characters of one byte; the leading byte of a longer one gives nothing.
    auto cp = convert(from, std::string(1, static_cast<char>(b)));
    // Four bytes are exactly one UTF-32 character; a byte that gives none, or more than one, keeps
    // its 0.
    if (!cp || cp->size() != 4) continue;
    char32_t c = 0;
    // Puts the low-byte-first output together from its top byte down. In ISO-8859-1 the byte 0xE9
    // converts to E9 00 00 00, giving 0xE9, stored at index 0x69.
    for (int k = 3; k >= 0; --k) c = (c << 8) | static_cast<unsigned char>((*cp)[k]);
    high[b - 0x80] = c;
  }
  ::iconv_close(from);
  return high;
}

Charset charset_of(const char* lc_all, const char* lc_ctype, const char* lang,
                   std::optional<std::string> (*loaded)(const char* name)) {
  const char* name = nullptr;
  // The first variable that is set and not empty decides alone, in the order of precedence POSIX
  // gives them.
  for (const char* v : {lc_all, lc_ctype, lang})
    if (v && *v) {
      name = v;
      break;
    }
  if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return {};
  std::string_view n(name);
  std::string codeset;
  std::size_t dot = n.find('.');
  if (dot != std::string_view::npos) {
    std::string_view rest = n.substr(dot + 1);
    // Drops a modifier: "de_DE.ISO-8859-15@euro" gives "ISO-8859-15". Without an '@' the find
    // gives npos and the whole rest is taken.
    codeset = std::string(rest.substr(0, rest.find('@')));
  } else if (auto c = loaded(name)) {
    codeset = *c;
  }
  std::string plain = lowered_without_dashes(codeset);
  // ANSI_X3.4-1968 is what a C locale reports.
  if (plain.empty() || plain == "utf8" || plain == "ansix3.41968" || plain == "ascii") return {};
  // The name goes out as it was spelled, not in the lowered form, because iconv is to look it up.
  return {false, codeset};
}

Charset terminal_charset() {
  return charset_of(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"), loaded_codeset);
}

TerminalSetup set_up_terminal(const Charset& charset, int fd) {
  TerminalSetup t;
  const char* term = std::getenv("TERM");
  t.type = term && *term ? term : "xterm";
  const Terminfo info = entry_for(t.type, fd);
  auto cap = [&](const char* name) { return cap_or_empty(info, name); };
  std::optional<std::string> cup = info.str("cup");
  if (!cup)
    throw std::runtime_error("the terminal type \"" + t.type +
                             "\" cannot place the cursor: its terminfo entry has no \"cup\"");
  PaintCaps& c = t.caps;
  // The match is exact: a cup that differs at all, even by padding, goes through the library
  // instead.
  if (*cup == kAnsiCup) {
    c.move = ansi_move;
  } else {
    // The format is copied into the closure, which outlives `info` and `cup`. Padding is taken out
    // after the parameters are in, on each move.
    c.move = [format = *cup](std::string& out, int row, int col) {
      out += without_padding(with_parameters(format, row, col));
    };
  }
  c.clear = cap("clear");
  c.erase_line = cap("el");
  c.erase_down = cap("ed");
  c.cursor_hidden = cap("civis");
  c.cursor_shown = cap("cnorm");
  take_corner(info, c);
  t.enter = cap("smcup") + cap("sgr0");
  t.leave = cap("rmcup");
  t.clear = c.clear;
  // A prefix test, so variants such as "linux-16color" count too.
  t.linux_console = t.type.rfind("linux", 0) == 0;

  if (charset.utf8) {
    c.glyphs = utf8_glyphs();
  } else {
    c.line_drawing_on = cap("smacs");
    c.line_drawing_off = cap("rmacs");
    // Both switches are needed: a terminal that could not leave the drawing set would show later
    // text in it. Without them glyphs_in gets no acsc pairs.
    bool drawing = !c.line_drawing_on.empty() && !c.line_drawing_off.empty();
    c.glyphs = glyphs_in(charset.name, drawing ? cap("acsc") : std::string());
    t.high_bytes = high_bytes_in(charset.name);
    if (drawing) t.enter += cap("enacs");
  }
  return t;
}

}  // namespace velk
