// What the program takes from the locale and from each installed terminfo entry: the character
// set, and, against the terminfo library's own reading of the entry, the capabilities it paints
// with and its cursor addressing, formatted by the library or, for the common form, by the
// program itself.
#include "platform/terminal_setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "support/scoped_env.h"

// Last: it defines macros by the hundred.
#include <term.h>

namespace velk {
namespace {

namespace fs = std::filesystem;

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

}  // namespace
}  // namespace velk
