// The program's own reading of the terminfo database, against the terminfo library's.

#include "platform/terminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Last: it defines macros by the hundred.
#include <term.h>

namespace velk {
namespace {

namespace fs = std::filesystem;

// Pairs the program's index for a capability with the name the library looks it up by.
struct Named {
  Terminfo::Cap cap;
  const char* name;
};

const Named kCaps[] = {
    {Terminfo::kClear, "clear"}, {Terminfo::kClrEol, "el"},   {Terminfo::kClrEos, "ed"},   {Terminfo::kCup, "cup"},
    {Terminfo::kCivis, "civis"}, {Terminfo::kCnorm, "cnorm"}, {Terminfo::kSmacs, "smacs"}, {Terminfo::kSmcup, "smcup"},
    {Terminfo::kSmir, "smir"},   {Terminfo::kRmacs, "rmacs"}, {Terminfo::kSgr0, "sgr0"},   {Terminfo::kRmcup, "rmcup"},
    {Terminfo::kRmir, "rmir"},   {Terminfo::kIch1, "ich1"},   {Terminfo::kIch, "ich"},     {Terminfo::kAcsc, "acsc"},
    {Terminfo::kSmam, "smam"},   {Terminfo::kRmam, "rmam"},   {Terminfo::kEnacs, "enacs"},
};

// The quotes keep an empty string, shown as "", apart from an absent one, and let a null pointer
// be compared and printed.
std::string shown(const char* s) { return s ? "\"" + std::string(s) + "\"" : "(none)"; }

// Every entry installed on this machine.
std::set<std::string> installed_names() {
  // A set, so that a name present in several directories is compared once.
  std::set<std::string> names;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code ec;
    // With the error code given, a directory that does not exist yields an empty range instead of
    // an exception.
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
      if (!e.is_directory()) names.insert(e.path().filename().string());
  }
  return names;
}

TEST(Terminfo, ReadsWhatTheTerminfoLibraryReadsInEveryInstalledEntry) {
  std::size_t compared = 0;
  for (const std::string& name : installed_names()) {
    int err = 0;
    // With a place for the error given, setupterm() returns on failure; with a null pointer it
    // would print a message and end the test process.
    if (setupterm(name.c_str(), STDERR_FILENO, &err) != 0) {
      // Refused (a hardcopy or generic type), it may still have been read.
      if (cur_term) del_curterm(cur_term);
      continue;
    }
    SCOPED_TRACE(name);
    std::optional<Terminfo> ours = Terminfo::load(name);
    ASSERT_TRUE(ours.has_value());
    for (const Named& c : kCaps) {
      char* theirs = tigetstr(c.name);
      // tigetstr() returns -1 for a name that is no string capability and null for one the entry
      // lacks; both count as absent.
      if (theirs == reinterpret_cast<char*>(-1)) theirs = nullptr;
      EXPECT_EQ(shown(ours->str(c.cap)), shown(theirs)) << c.name;
    }
    // tigetflag() gives 0 for an absent flag and -1 for a name that is no flag, so only a positive
    // value means set.
    EXPECT_EQ(ours->flag(Terminfo::kAutoMargins), tigetflag("am") > 0);
    EXPECT_EQ(ours->flag(Terminfo::kEatNewlineGlitch), tigetflag("xenl") > 0);
    if (const char* cup = ours->str(Terminfo::kCup)) {
      // The positions give one, two and three digits; in an entry that counts from one with %i, 9
      // turns into 10 and 99 into 100. The library's result is copied at once because the next
      // call may reuse its buffer.
      for (auto [row, col] : {std::pair{0, 0}, {24, 79}, {9, 10}, {99, 199}})
        EXPECT_EQ(tparm(cup, {row, col}), std::string(tiparm(cup, row, col))) << shown(cup) << " " << row << "," << col;
    }
    // Frees the library's entry, to which the strings from tigetstr() may point, so it comes after
    // the last comparison.
    del_curterm(cur_term);
    ++compared;
  }
  // Without this the test would pass on a machine where no entries are found.
  EXPECT_GT(compared, 20u);
}

TEST(Terminfo, ParametersAsTheTerminfoLibraryPutsThemIn) {
  // Forms found in real entries, and the language's corners.
  const char* const forms[] = {
      "\033[%i%p1%d;%p2%dH",
      "\033=%p1%' '%+%c%p2%' '%+%c",
      "\033[%i%p1%03d;%p2%03dH",
      "%p1%{10}%/%{16}%*%p1%{10}%m%+%c",
      "\033&a%p2%dc%p1%dY",
      "%?%p1%{8}%<%t\033[%p1%{30}%+%dm%e%p1%{16}%<%t\033[%p1%{82}%+%dm%e\033[38;5;%p1%dm%;",
      "%p1%c%p2%c",
      "%?%p1%p2%=%tsame%eother%;-%?%p1%!%tzero%;",
      "%p1%Pa%ga%ga%+%d %p2%x %p2%X %p2%o %p1%~%d",
      "%%%p1%5d|%p2%-4d|",
  };
  // The pairs reach both sides of the conditions: 0,0 and 5,5 are equal, and 0 is the zero case.
  // For 24 the division form gives 2 x 16 + 4 = 36, sent as one character, and the form that adds
  // a space turns 1 into 33, an exclamation mark.
  for (const char* f : forms)
    for (auto [a, b] : {std::pair{0, 0}, {1, 2}, {5, 5}, {24, 79}, {7, 200}}) {
      EXPECT_EQ(tparm(f, {a, b}), std::string(tiparm(f, a, b))) << f << " with " << a << ", " << b;
    }
}

TEST(Terminfo, ANameNeverLeadsOutOfTheDatabase) {
  // Covers the empty name, the two dot names, and slashes that climb out of the directory or start
  // at the root.
  for (const char* name : {"", ".", "..", "../x/xterm", "x/../../etc/passwd", "/etc/passwd"})
    EXPECT_FALSE(Terminfo::load(name).has_value()) << name;
}

TEST(Terminfo, ATruncatedOrForeignFileIsNoEntry) {
  std::optional<Terminfo> good = Terminfo::load("xterm");
  // Asserted, not just expected, because the loop below dereferences it for the comparison.
  ASSERT_TRUE(good.has_value());
  std::error_code ec;
  std::string path;
  // Entries are filed under their first letter, hence the x directory. The raw bytes are needed
  // here because parse() works on file contents, not on a name.
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    if (fs::exists(std::string(dir) + "/x/xterm", ec)) {
      path = std::string(dir) + "/x/xterm";
      break;
    }
  ASSERT_FALSE(path.empty());
  std::string bytes;
  {
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  EXPECT_TRUE(Terminfo::parse(bytes).has_value());
  // The header of a compiled entry is 12 bytes, so 11 cuts into it and 12 leaves it whole with no
  // tables behind it. The other two lengths cut halfway and one byte before the end.
  for (std::size_t keep : {std::size_t{0}, std::size_t{11}, std::size_t{12}, bytes.size() / 2, bytes.size() - 1})
    if (keep < bytes.size()) {
      std::optional<Terminfo> cut = Terminfo::parse(bytes.substr(0, keep));
      // Cut inside its tables it does not read; cut in what follows them it still does.
      if (cut) {
        // Either outcome is accepted for a cut file, but one that is read must give the same
        // cursor string as the whole entry.
        EXPECT_STREQ(cut->str(Terminfo::kCup), good->str(Terminfo::kCup)) << keep;
      }
    }
  EXPECT_FALSE(Terminfo::parse("#!/bin/sh\necho this is no terminfo entry\n").has_value());
}

}  // namespace
}  // namespace velk
