// The program on a real (pseudo-)terminal, read back from a terminal emulator.

#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "support/program.h"
#include "support/text.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

using test::count_of;
using test::fixture;
using test::Home;
using test::on_terminal;
using test::raw_mode;
using test::shows;
using test::TempDir;
using test::trimmed;
using test::VtermSession;

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

bool only_end_of_velk(const VtermSession& s) { return shows(s, {"END OF VELK"}); }

// The terminal is back in the modes it had before the program started, which were not raw.
void expect_modes_restored(const VtermSession& s) {
  ASSERT_FALSE(raw_mode(s.initial_modes()));
  auto now = s.modes();
  ASSERT_TRUE(now.has_value());
  EXPECT_TRUE(test::same_modes(*now, s.initial_modes()))
      << "lflag " << std::hex << now->c_lflag << " was " << s.initial_modes().c_lflag << ", iflag " << now->c_iflag
      << " was " << s.initial_modes().c_iflag;
}

void expect_clean_exit(VtermSession& s) {
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value()) << "the program did not end\n" << s.text();
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_TRUE(only_end_of_velk(s)) << s.text();
  EXPECT_EQ(s.cursor().row, 1);
  EXPECT_EQ(s.cursor().col, 0);
  expect_modes_restored(s);
}

// Keys as each terminal sends them.
struct Family {
  const char* term;
  std::string f1, f3, pgdn, altq;
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.term; }

class TerminalFamily : public ::testing::TestWithParam<Family> {};

TEST_P(TerminalFamily, ShowsTheScreensAndTakesItsKeys) {
  const Family& f = GetParam();
  Home home;
  VtermSession s({VELK_BINARY}, on_terminal(home.path(), f.term));
  const auto menu = fixture("menu.txt");
  ASSERT_TRUE(s.wait_until([&] { return test::shows_with_cursor(s, menu, 23, 0); }))
      << s.text() << "cursor " << s.cursor().row << "," << s.cursor().col;
  EXPECT_EQ(s.row(0), "╔" + repeat("═", 78) + "╗");
  EXPECT_NE(s.row(3).find("GOLFER: Pat Golfer"), std::string::npos);
  EXPECT_NE(s.row(7).find("M  E  N  U"), std::string::npos);
  EXPECT_EQ(s.cell(22, 79), "╝");
  auto running = s.modes();
  ASSERT_TRUE(running.has_value());
  EXPECT_TRUE(raw_mode(*running));

  s.send(f.f1);
  const auto terms1 = fixture("terms1.txt");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, terms1); })) << s.text();
  EXPECT_EQ(s.row(0), "╔" + repeat("═", 25) + "  G O L F I N G  T E R M S  " + repeat("═", 25) + "╗");

  s.send(f.pgdn);
  const auto terms2 = fixture("terms2.txt");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, terms2); })) << s.text();

  s.send(f.f3);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << s.text();

  s.send(f.altq);
  expect_clean_exit(s);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalFamily,
                         ::testing::Values(Family{"xterm-256color", "\033OP", "\033OR", "\033[6~", "\033q"},
                                           // screen and tmux send F1 either way; both are used here
                                           Family{"screen", "\033[11~", "\033OR", "\033[6~", "\033Q"},
                                           Family{"linux", "\033[[A", "\033[[C", "\033[6~", "\033q"}),
                         [](const auto& p) {
                           std::string name = p.param.term;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(TerminalKeys, EscapeThenADigitOrQStandsInForTheFunctionKeys) {
  Home home;
  VtermSession s({VELK_BINARY}, on_terminal(home.path()));
  const auto menu = fixture("menu.txt");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << s.text();
  // Ctrl-Z and Ctrl-\ arrive as bytes and leave the program running (Ctrl-C would end it).
  s.send("\x1a\x1c");
  s.send("\0331");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("terms1.txt")); })) << s.text();
  s.send("\0333");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << s.text();
  s.send("\033q");
  expect_clean_exit(s);
}

// The ways a program can be ended from outside that it must survive long enough to clean up.
enum class Ending { kSigterm, kSighup, kHangUp };

class TerminalEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(TerminalEnding, EndsTheProgramWithTheTerminalRestoredAndNothingStored) {
  Home home;
  VtermSession s({VELK_BINARY}, on_terminal(home.path()));
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("menu.txt")); })) << s.text();
  // A whole round typed in, waiting only for its confirmation.
  s.send("\033OQ06/15/24\r88\r71.2\r125\r");
  ASSERT_TRUE(s.wait_for_text("IS IT CORRECT?")) << s.text();
  const auto before = home.files();
  switch (GetParam()) {
    case Ending::kSigterm:
      s.signal(SIGTERM);
      expect_clean_exit(s);
      break;
    case Ending::kSighup:
      s.signal(SIGHUP);
      expect_clean_exit(s);
      break;
    case Ending::kHangUp: {
      // The terminal is gone, so there is no screen or mode left to look at.
      s.hang_up();
      auto exit = s.wait_exit();
      ASSERT_TRUE(exit.has_value()) << "the program is still running after the hang-up";
      EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
      break;
    }
  }
  EXPECT_EQ(home.files(), before);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalEnding,
                         ::testing::Values(Ending::kSigterm, Ending::kSighup, Ending::kHangUp), [](const auto& p) {
                           switch (p.param) {
                             case Ending::kSigterm: return "SIGTERM";
                             case Ending::kSighup: return "SIGHUP";
                             case Ending::kHangUp: return "HangUp";
                           }
                           return "";
                         });

TEST(TerminalSize, TooSmallShowsANoticeUntilTheWindowIsLargeEnough) {
  Home home;
  VtermSession::Options small = on_terminal(home.path());
  small.rows = 20;
  small.cols = 60;
  VtermSession s({VELK_BINARY}, small);
  ASSERT_TRUE(s.wait_for_text("Please make this window larger.")) << s.text();
  EXPECT_TRUE(s.wait_for_text("VELK needs 80 x 25; it is 60 x 20.")) << s.text();

  const auto menu = fixture("menu.txt");
  // Larger than needed: the whole screen at the top left, nothing else.
  s.resize(30, 100);
  ASSERT_TRUE(s.wait_until([&] { return test::shows_with_cursor(s, menu, 23, 0); })) << s.text();

  s.resize(24, 80);
  // The cursor is hidden after the notice is written.
  ASSERT_TRUE(s.wait_until([&] {
    return s.text().find("VELK needs 80 x 25; it is 80 x 24.") != std::string::npos && !s.cursor().visible;
  })) << s.text();

  s.resize(25, 80);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << s.text();
  EXPECT_TRUE(s.cursor().visible);
  // Keys still work after all that.
  s.send("\033OP");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("terms1.txt")); })) << s.text();
  s.send("\033q");
  expect_clean_exit(s);
}

// What the program leaves of the terminal's own modes. xterm sends Alt-Q as the character ñ
// unless its mode 1036 (metaSendsEscape) is set: the program asks for the mode's state (DECRQM)
// and sets it only where the terminal answers that it is reset.

// The emulator's answers on the modes it keeps, asked directly.
std::string emulator_modes(VtermSession& s) {
  std::string out;
  for (int mode : {1, 7, 25}) out += s.ask("\033[?" + std::to_string(mode) + "$p");
  return out;
}

struct MetaCase {
  const char* name;
  int answer;  // what the terminal says of mode 1036; -1: nothing
  bool switched;
};

void PrintTo(const MetaCase& c, std::ostream* os) { *os << c.name; }

class MetaSendsEscape : public ::testing::TestWithParam<MetaCase> {};

TEST_P(MetaSendsEscape, IsSwitchedOnOnlyWhereItWasOffAndThenBackOff) {
  const MetaCase& c = GetParam();
  Home home;
  auto options = on_terminal(home.path());
  options.mode_answers = {{1036, c.answer}};
  VtermSession s({VELK_BINARY}, options);
  const std::string modes_before = emulator_modes(s);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("menu.txt")); })) << s.text();
  s.send("\033q");
  expect_clean_exit(s);
  const std::string& sent = s.output();
  EXPECT_EQ(count_of(sent, "\033[?1036$p"), 1u);
  if (c.switched) {
    EXPECT_EQ(count_of(sent, "\033[?1036h"), 1u);
    EXPECT_EQ(count_of(sent, "\033[?1036l"), 1u);
    EXPECT_LT(sent.find("\033[?1036$p"), sent.find("\033[?1036h"));
    EXPECT_LT(sent.find("\033[?1036h"), sent.find("\033[?1036l"));
    // Off again before the last words, which belong to the normal screen.
    EXPECT_LT(sent.find("\033[?1036l"), sent.find("END OF VELK"));
  } else {
    EXPECT_EQ(count_of(sent, "\033[?1036h"), 0u);
    EXPECT_EQ(count_of(sent, "\033[?1036l"), 0u);
  }
  EXPECT_EQ(emulator_modes(s), modes_before);
}

INSTANTIATE_TEST_SUITE_P(Terminal, MetaSendsEscape,
                         ::testing::Values(MetaCase{"ResetAsInXtermByDefault", 2, true},
                                           MetaCase{"SetAsInVte", 1, false}, MetaCase{"SetForGood", 3, false},
                                           MetaCase{"ResetForGood", 4, false},
                                           MetaCase{"UnknownToTheTerminal", 0, false},
                                           MetaCase{"NoAnswerAsInRxvtUnicode", -1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(MetaSendsEscape, TheLinuxConsoleIsNotAskedAndNotChanged) {
  Home home;
  VtermSession s({VELK_BINARY}, on_terminal(home.path(), "linux"));
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("menu.txt")); })) << s.text();
  s.send("\033q");
  expect_clean_exit(s);
  EXPECT_EQ(s.output().find("1036"), std::string::npos);
}

// A terminal that cannot place the cursor is refused before anything is sent to it: one without
// cursor addressing, a hardcopy type, a generic one. Only a type the database does not have at
// all is taken for an xterm.
TEST(TerminalType, OneThatCannotPlaceTheCursorIsRefusedAndLeftAsItWas) {
  for (const char* type : {"dumb", "lpr", "tty33", "la120", "decwriter", "dumb-emacs-ansi", "unknown"}) {
    SCOPED_TRACE(type);
    Home home;
    VtermSession s({"/bin/sh", "-c", "exec \"$0\" 2>stderr", VELK_BINARY}, on_terminal(home.path(), type));
    auto exit = s.wait_exit();
    ASSERT_TRUE(exit.has_value()) << s.text();
    EXPECT_TRUE(exit->exited && exit->code == 1) << test::describe(*exit);
    EXPECT_EQ(s.bytes_received(), 0u) << s.text();
    expect_modes_restored(s);
    std::string err = home.files()["stderr"];
    EXPECT_EQ(count_of(err, "\n"), 1u) << err;
    EXPECT_TRUE(err.starts_with("velk: ")) << err;
    EXPECT_NE(err.find(std::string("\"") + type + "\""), std::string::npos) << err;
    EXPECT_NE(err.find("cursor"), std::string::npos) << err;
  }
}

TEST(TerminalType, AnUnknownOneIsTakenForAnXterm) {
  Home home;
  VtermSession s({VELK_BINARY}, on_terminal(home.path(), "velk-no-such-terminal"));
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("menu.txt")); })) << s.text();
  s.send("\033q");
  expect_clean_exit(s);
}

// A terminal whose character set is not UTF-8 (the emulator here takes every byte as one
// character): the frames in its line-drawing set, single lines for double ones, and nothing that
// is not ASCII outside them.
std::string single_lines(const std::string& row) {
  static const std::vector<std::pair<std::string, std::string>> kSingle = {
      {"═", "─"}, {"║", "│"}, {"╔", "┌"}, {"╗", "┐"}, {"╚", "└"}, {"╝", "┘"}, {"╠", "├"}, {"╣", "┤"}};
  std::string out = row;
  for (const auto& [from, to] : kSingle)
    for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
      out.replace(at, from.size(), to);
  return out;
}

class OtherCharset : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherCharset, DrawsTheFramesWithTheTerminalsLineDrawingSet) {
  Home home;
  auto options = on_terminal(home.path());
  options.utf8 = false;
  options.set_env.push_back(std::string("LANG=") + GetParam());
  VtermSession s({VELK_BINARY}, options);
  std::vector<std::string> menu;
  for (const std::string& row : fixture("menu.txt")) menu.push_back(single_lines(row));
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << s.text();
  s.send("\033q");
  expect_clean_exit(s);
}

INSTANTIATE_TEST_SUITE_P(Terminal, OtherCharset, ::testing::Values("en_US.ISO-8859-1", "de_DE.ISO-8859-15@euro"),
                         [](const auto& p) {
                           std::string name = p.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The backend itself, driven by a small program of the test's own in a forked child.

void put(Screen& s, int row, std::string_view text) {
  for (std::size_t k = 0; k < text.size() && k < kCols; ++k) s.cells[row][k] = static_cast<std::uint8_t>(text[k]);
}

// Every code of the console, the bottom-right cell included, laid out from the top left.
Screen all_codes() {
  Screen s;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) s.cells[r][c] = static_cast<std::uint8_t>((r * kCols + c) % 256);
  s.cells[kRows - 1][kCols - 1] = 0xDB;  // █, unmistakable in the corner curses finds awkward
  s.row = 12;
  s.col = 34;
  return s;
}

std::string glyph(std::uint8_t code) {
  std::string out;
  append_utf8(out, cp437_to_unicode(code));
  return out;
}

struct GlyphCase {
  const char* term;
  std::vector<std::string> env;
};

void PrintTo(const GlyphCase& g, std::ostream* os) { *os << g.term; }

class TerminalBackendGlyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(TerminalBackendGlyphs, EveryCodeShowsAsItsGlyphAndOnlyChangesAreSent) {
  TempDir dir;
  auto options = on_terminal(dir.path(), GetParam().term);
  for (const auto& e : GetParam().env) options.set_env.push_back(e);
  VtermSession s(
      [] {
        TerminalBackend t;
        Screen screen = all_codes();
        t.present(screen);
        if (!t.read_byte()) return 3;
        screen.cells[5][5] = 'X';
        screen.row = 2;
        screen.col = 3;
        t.present(screen);
        if (!t.read_byte()) return 4;
        Screen last;
        put(last, 0, "END OF VELK");
        put(last, 3, "  two   ");
        t.finish(last);
        return 0;
      },
      options);
  const Screen want = all_codes();
  auto all_shown = [&] {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (s.cell(r, c) != glyph(want.cells[r][c])) return false;
    return s.cursor().row == want.row && s.cursor().col == want.col;
  };
  ASSERT_TRUE(s.wait_until(all_shown)) << s.text();
  EXPECT_EQ(s.cell(24, 79), "█");

  std::size_t before = s.bytes_received();
  s.send("x");
  ASSERT_TRUE(s.wait_until([&] { return s.cell(5, 5) == "X" && s.cursor().row == 2 && s.cursor().col == 3; }))
      << s.text();
  // One cell and the cursor, not the screen again.
  EXPECT_LT(s.bytes_received() - before, 100u);

  s.send("y");
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_TRUE(shows(s, {"END OF VELK", "  two"})) << s.text();
  EXPECT_EQ(s.cursor().row, 2);
  EXPECT_EQ(s.cursor().col, 0);
  expect_modes_restored(s);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalBackendGlyphs,
                         ::testing::Values(GlyphCase{"xterm-256color", {}}, GlyphCase{"screen", {}},
                                           GlyphCase{"linux", {}}, GlyphCase{"xterm-256color", {"LC_ALL=C"}}),
                         [](const auto& p) {
                           std::string name = p.param.term;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name + (p.param.env.empty() ? "" : "_LC_ALL_C");
                         });

// Shows each keyboard byte the backend reads, in hex on row 1, until Alt-Q.
int show_keys() {
  TerminalBackend t;
  Screen s;
  put(s, 0, "READY");
  t.present(s);
  std::string seen;
  for (;;) {
    auto b = t.read_byte();
    if (!b) return 5;
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", *b);
    seen += hex;
    put(s, 1, seen);
    if (seen.size() >= 6 && seen.substr(seen.size() - 6) == "00 10 ") break;
    t.present(s);
  }
  t.finish(s);
  return 0;
}

TEST(TerminalBackendInput, RawBytesAndKeySequencesBecomeKeyboardBytes) {
  TempDir dir;
  VtermSession s(show_keys, on_terminal(dir.path()));
  ASSERT_TRUE(s.wait_for_row(0, "READY")) << s.text();
  // Signal keys, Enter, DEL, an 8-bit character, Alt-F10 and Alt-Q.
  s.send("\x03\x1a\x1c\r\x7f\xC3\x89\033[21;3~\033[A\033q");
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value()) << s.text();
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_EQ(trimmed(s.row(1)), "03 1A 1C 0D 08 90 00 71 00 10") << s.text();
}

TEST(TerminalBackendInput, TheDestructorRestoresTheTerminalWithoutFinish) {
  TempDir dir;
  VtermSession s(
      [] {
        TerminalBackend t;
        Screen screen;
        screen.cells[0][0] = 'A';
        t.present(screen);
        return t.read_byte() ? 0 : 6;
      },
      on_terminal(dir.path()));
  ASSERT_TRUE(s.wait_for_row(0, "A")) << s.text();
  auto running = s.modes();
  ASSERT_TRUE(running.has_value());
  EXPECT_TRUE(raw_mode(*running));
  s.send("x");
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  expect_modes_restored(s);
}

}  // namespace
}  // namespace velk
