// What the program takes from each installed terminfo entry, against the terminfo library's own
// reading of it: the capabilities it paints with, and its cursor addressing, formatted by the
// library or, for the common form, by the program itself.

#include "platform/terminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/terminal_setup.h"
#include "support/scoped_env.h"

// Last: it defines macros by the hundred.
#include <term.h>

namespace velk {
namespace {

namespace fs = std::filesystem;

std::string shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += c < 0x20 || c == 0x7f ? "\\x" + std::to_string(c) + " " : std::string(1, c);
  return "\"" + out + "\"";
}

// A compiled terminfo entry starts with its magic number, 0432 or (with 32-bit numbers) 01036,
// little-endian; the database's folders hold other files too (a README).
bool compiled_entry(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char magic[2] = {0, 0};
  in.read(reinterpret_cast<char*>(magic), 2);
  const int number = magic[0] | (magic[1] << 8);
  return in && (number == 0432 || number == 01036);
}

// Every entry installed on this machine.
std::set<std::string> installed_names() {
  std::set<std::string> names;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
      if (!e.is_directory() && compiled_entry(e.path())) names.insert(e.path().filename().string());
  }
  return names;
}

std::string library_cap(const char* name) {
  char* s = tigetstr(name);
  return s && s != reinterpret_cast<char*>(-1) ? without_padding(s) : std::string();
}

TEST(TerminalSetup, TakesWhatTheTerminfoLibraryReadsInEveryInstalledEntry) {
  std::size_t compared = 0, refused = 0;
  for (const std::string& name : installed_names()) {
    int err = 0;
    if (setupterm(name.c_str(), -1, &err) != 0) {
      // Refused by the library (a hardcopy or generic type): refused by the program too, never
      // drawn to as another type.
      if (cur_term) del_curterm(cur_term);
      set_curterm(nullptr);
      SCOPED_TRACE(name);
      test::ScopedEnv term{{"TERM", name}};
      EXPECT_THROW(set_up_terminal(Charset{}, -1), std::runtime_error);
      ++refused;
      continue;
    }
    SCOPED_TRACE(name);
    test::ScopedEnv term{{"TERM", name}};
    const std::string cup = library_cap("cup");
    if (cup.empty()) {
      EXPECT_THROW(set_up_terminal(Charset{}, -1), std::runtime_error);
      del_curterm(cur_term);
      continue;
    }
    const TerminalSetup t = set_up_terminal(Charset{}, -1);
    const PaintCaps& c = t.caps;
    EXPECT_EQ(c.clear, library_cap("clear"));
    EXPECT_EQ(c.erase_line, library_cap("el"));
    EXPECT_EQ(c.erase_down, library_cap("ed"));
    EXPECT_EQ(c.cursor_hidden, library_cap("civis"));
    EXPECT_EQ(c.cursor_shown, library_cap("cnorm"));
    EXPECT_EQ(t.enter, library_cap("smcup") + library_cap("sgr0"));
    EXPECT_EQ(t.leave, library_cap("rmcup"));
    EXPECT_EQ(c.scrolls_at_corner, tigetflag("am") > 0 && tigetflag("xenl") <= 0);
    if (c.scrolls_at_corner) {
      EXPECT_EQ(c.margins_off, library_cap("rmam"));
      EXPECT_EQ(c.margins_on, library_cap("smam"));
    }
    for (auto [row, col] : {std::pair{0, 0}, {24, 79}, {9, 10}, {99, 199}}) {
      std::string ours;
      c.move(ours, row, col);
      EXPECT_EQ(shown(ours), shown(without_padding(tiparm(tigetstr("cup"), row, col)))) << row << "," << col;
    }
    del_curterm(cur_term);
    ++compared;
  }
  EXPECT_GT(compared, 20u);
  EXPECT_GT(refused, 0u) << "no hardcopy or generic type is installed (ncurses-base has \"unknown\")";
}

TEST(Terminfo, SaysWhetherATypeIsUnknownOrCannotDraw) {
  struct Case {
    const char* name;
    std::optional<Terminfo::Missing> why;  // nothing: loaded
  } cases[] = {
      {"xterm", std::nullopt},
      {"dumb", std::nullopt},  // loaded; it has no cursor addressing, which the set-up refuses
      {"unknown", Terminfo::Missing::kCannotDraw},  // generic
      {"lpr", Terminfo::Missing::kCannotDraw},      // hardcopy
      {"tty33", Terminfo::Missing::kCannotDraw},
      {"la120", Terminfo::Missing::kCannotDraw},
      {"decwriter", Terminfo::Missing::kCannotDraw},
      {"dumb-emacs-ansi", Terminfo::Missing::kCannotDraw},
      {"velk-no-such-terminal", Terminfo::Missing::kUnknown},
      {"", Terminfo::Missing::kUnknown},
      {"../x/xterm", Terminfo::Missing::kUnknown},
  };
  for (const Case& c : cases) {
    Terminfo::Missing why = Terminfo::Missing::kUnknown;
    if (!c.why) why = Terminfo::Missing::kCannotDraw;
    std::optional<Terminfo> t = Terminfo::load(c.name, -1, &why);
    EXPECT_EQ(t.has_value(), !c.why) << c.name;
    if (c.why) {
      EXPECT_EQ(why, *c.why) << c.name;
    }
  }
  // Whatever came before: a type known to the library is told from an unknown one again.
  std::optional<Terminfo> xterm = Terminfo::load("xterm", -1);
  Terminfo::Missing why = Terminfo::Missing::kCannotDraw;
  EXPECT_FALSE(Terminfo::load("velk-no-such-terminal", -1, &why).has_value());
  EXPECT_EQ(why, Terminfo::Missing::kUnknown);
  EXPECT_FALSE(Terminfo::load("unknown", -1, &why).has_value());
  EXPECT_EQ(why, Terminfo::Missing::kCannotDraw);
  ASSERT_TRUE(xterm.has_value());
  EXPECT_TRUE(xterm->str("cup").has_value());
}

TEST(TerminalSetup, OnlyATypeTheDatabaseLacksIsTakenForAnXterm) {
  for (const char* name : {"lpr", "tty33", "unknown", "dumb"}) {
    test::ScopedEnv term{{"TERM", name}};
    try {
      set_up_terminal(Charset{}, -1);
      ADD_FAILURE() << name << " was drawn to";
    } catch (const std::runtime_error& e) {
      const std::string why = e.what();
      EXPECT_NE(why.find(std::string("\"") + name + "\""), std::string::npos) << why;
      EXPECT_NE(why.find("cannot place the cursor"), std::string::npos) << why;
    }
  }
  test::ScopedEnv term{{"TERM", "velk-no-such-terminal"}};
  const TerminalSetup t = set_up_terminal(Charset{}, -1);
  EXPECT_EQ(t.type, "velk-no-such-terminal");
  EXPECT_FALSE(t.caps.clear.empty());
}

TEST(Terminfo, ATypeTheDatabaseDoesNotHaveIsNoEntry) {
  for (const char* name : {"velk-no-such-terminal", "", ".", "..", "../x/xterm", "/etc/passwd"})
    EXPECT_FALSE(Terminfo::load(name, -1).has_value()) << name;
  std::optional<Terminfo> xterm = Terminfo::load("xterm", -1);
  ASSERT_TRUE(xterm.has_value());
  EXPECT_TRUE(xterm->str("cup").has_value());
  EXPECT_FALSE(xterm->str("no-such-capability").has_value());
}

}  // namespace
}  // namespace velk
