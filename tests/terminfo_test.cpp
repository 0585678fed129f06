// What the program takes from each installed terminfo entry, against the terminfo library's own
// reading of it: the capabilities it paints with, and its cursor addressing, formatted by the
// library or, for the common form, by the program itself.

#include "platform/terminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/terminal_setup.h"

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

// Every entry installed on this machine.
std::set<std::string> installed_names() {
  std::set<std::string> names;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
      if (!e.is_directory()) names.insert(e.path().filename().string());
  }
  return names;
}

std::string library_cap(const char* name) {
  char* s = tigetstr(name);
  return s && s != reinterpret_cast<char*>(-1) ? without_padding(s) : std::string();
}

// TERM for the life of one check.
class TermIs {
 public:
  explicit TermIs(const std::string& name) {
    if (const char* t = std::getenv("TERM")) old_ = t;
    ::setenv("TERM", name.c_str(), 1);
  }
  ~TermIs() {
    if (old_)
      ::setenv("TERM", old_->c_str(), 1);
    else
      ::unsetenv("TERM");
  }

 private:
  std::optional<std::string> old_;
};

TEST(TerminalSetup, TakesWhatTheTerminfoLibraryReadsInEveryInstalledEntry) {
  std::size_t compared = 0;
  for (const std::string& name : installed_names()) {
    int err = 0;
    if (setupterm(name.c_str(), -1, &err) != 0) {
      // Refused (a hardcopy or generic type): the program takes such a type for xterm.
      if (cur_term) del_curterm(cur_term);
      continue;
    }
    SCOPED_TRACE(name);
    TermIs term(name);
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
