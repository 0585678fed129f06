// What the terminal can do to the program: signals and hang-ups in the middle of a batch,
// bursts of window resizes, and keys and reports the program has no use for.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/program.h"
#include "support/tty_keys.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test::Home;
using test::left_in_session;
using test::on_terminal;
using test::Program;
using test::raw_mode;
using test::TempDir;
using test::Term;
using test::tty_keys;
using test::VtermSession;

constexpr unsigned kSeed = 1996;
const std::string kName = "Pat Golfer\n";
const std::string kScores = test::scores_of(
    {"1996  8  2 92  71.3  128 18.27", "1996  7  4 79  70.5  121  7.94", "1996  6 15 85  72.0  113 13.00"});

// What the headless program shows and stores on the same starting files after the same keys.
struct Headless {
  std::vector<std::string> rows;
  int row = 0, col = 0;
  std::string scores;
  std::string text() const {
    std::string out;
    for (const auto& r : rows) out += r + "\n";
    return out;
  }
};

Headless headless(const std::string& keys) {
  Program p;
  p.with_scores(kScores);
  p.keys(keys);
  return {p.rows(), p.cursor_row(), p.cursor_col(), p.file("scores")};
}

bool shows(const VtermSession& s, const std::vector<std::string>& rows, int row, int col) {
  if (s.height() != static_cast<int>(rows.size())) return false;
  for (int r = 0; r < s.height(); ++r)
    if (s.row(r) != rows[r]) return false;
  return s.cursor().row == row && s.cursor().col == col;
}

bool shows(const VtermSession& s, const Headless& p) { return shows(s, p.rows, p.row, p.col); }

std::string both(const VtermSession& s, const Headless& p) {
  return "terminal:\n" + s.text() + "headless (cursor " + std::to_string(p.row) + "," + std::to_string(p.col) + "):\n" +
         p.text();
}

// ---------------------------------------------------------------------------------------------
// Signals and hang-ups while a batch is in memory only.

enum class Ending { kSighup, kSigterm, kSigint, kHangUp };

const char* name_of(Ending e) {
  switch (e) {
    case Ending::kSighup: return "SIGHUP";
    case Ending::kSigterm: return "SIGTERM";
    case Ending::kSigint: return "SIGINT";
    case Ending::kHangUp: return "HangUp";
  }
  return "";
}

void PrintTo(Ending e, std::ostream* os) { *os << name_of(e); }

struct EndingCase {
  const char* name;
  Ending ending;
  std::string keys;        // from the menu, leaving a batch unstored
  std::string waiting_at;  // text on the screen once they have been taken
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class BatchEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(BatchEnding, LeavesTheFileAsItWasAndNothingRunning) {
  const EndingCase& c = GetParam();
  Home home(kScores);
  const auto before = home.files();
  VtermSession s({VELK_BINARY}, on_terminal(home.path()));
  ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
  s.send(tty_keys(c.keys, Term::kXterm));
  ASSERT_TRUE(s.wait_for_text(c.waiting_at)) << s.text();
  // Same screen as headless: the batch really is confirmed and waiting.
  const Headless p = headless(c.keys);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, p); })) << both(s, p);
  const pid_t pid = s.pid();

  switch (c.ending) {
    case Ending::kSighup: s.signal(SIGHUP); break;
    case Ending::kSigterm: s.signal(SIGTERM); break;
    case Ending::kSigint: s.signal(SIGINT); break;
    case Ending::kHangUp: s.hang_up(); break;
  }
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value()) << "the program is still running";
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_EQ(home.files(), before) << "the batch reached the disk, or a file was left behind";
  EXPECT_EQ(left_in_session(pid), std::vector<pid_t>{}) << "processes left in the program's session";
  if (c.ending == Ending::kHangUp) return;  // no terminal is left to look at
  EXPECT_EQ(test::trimmed(s.row(0)), "END OF VELK") << s.text();
  for (int r = 1; r < s.height(); ++r) EXPECT_EQ(test::trimmed(s.row(r)), "") << s.text();
  auto modes = s.modes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_FALSE(raw_mode(s.initial_modes()));
  EXPECT_TRUE(test::same_modes(*modes, s.initial_modes())) << "the terminal was not restored";
}

const std::string kTwoConfirmed = "<F2>8/9/96 88 71.0 120\n<F1><F1>8/16/96 95 73.4 131\n<F1>";
const std::string kThirdHalfTyped = kTwoConfirmed + "<F1>8/23/96 90\n";

std::vector<EndingCase> ending_cases() {
  std::vector<EndingCase> out;
  for (Ending e : {Ending::kSighup, Ending::kSigterm, Ending::kSigint, Ending::kHangUp}) {
    out.push_back({name_of(e), e, kTwoConfirmed, "DO YOU WANT TO RECORD ANOTHER SCORE"});
    out.push_back({name_of(e), e, kThirdHalfTyped, "The Course Rating"});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Terminal, BatchEnding, ::testing::ValuesIn(ending_cases()), [](const auto& p) {
  return std::string(p.param.name) + (p.param.keys == kTwoConfirmed ? "_AtRecordAnother" : "_InTheThirdRound");
});

// The card sent to the spooler client, which is still running when the terminal goes: the
// program waits for the client it started, then ends; nothing of either is left running.
class PrintingEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(PrintingEnding, EndsOnceTheSpoolerClientReturnsAndLeavesNothingRunning) {
  Home home(kScores);
  TempDir bin;
  const fs::path lp = fs::path(bin.path()) / "lp";
  std::ofstream(lp) << "#!/bin/sh\ncat >\"$0.card\"\n: >\"$0.running\"\nexec sleep 1\n";
  fs::permissions(lp, fs::perms::owner_all);
  auto options = on_terminal(home.path());
  options.set_env.push_back("PATH=" + bin.path() + ":/usr/bin:/bin");
  const std::string keys = "<F6><F6><F7>113\n<F7>";
  std::string card;
  {
    Program p;
    p.with_scores(kScores);
    p.keys(keys);
    ASSERT_EQ(p.printer().printed.size(), 1u);
    card = p.printer().printed[0];
  }
  const auto before = home.files();
  VtermSession s({VELK_BINARY}, options);
  ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
  s.send(tty_keys(keys, Term::kXterm));
  ASSERT_TRUE(s.wait_until([&] { return fs::exists(lp.string() + ".running"); })) << s.text();
  const pid_t pid = s.pid();
  if (GetParam() == Ending::kHangUp)
    s.hang_up();
  else
    s.signal(GetParam() == Ending::kSighup ? SIGHUP : SIGTERM);
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value()) << "the program is still running";
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_EQ(left_in_session(pid), std::vector<pid_t>{}) << "processes left in the program's session";
  EXPECT_EQ(home.files(), before);
  std::ifstream in(lp.string() + ".card", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), card);
  if (GetParam() == Ending::kHangUp) return;
  EXPECT_EQ(test::trimmed(s.row(0)), "END OF VELK") << s.text();
  auto modes = s.modes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_TRUE(test::same_modes(*modes, s.initial_modes())) << "the terminal was not restored";
}

INSTANTIATE_TEST_SUITE_P(Terminal, PrintingEnding,
                         ::testing::Values(Ending::kSighup, Ending::kSigterm, Ending::kHangUp),
                         [](const auto& p) { return std::string(name_of(p.param)); });

// ---------------------------------------------------------------------------------------------
// A burst of resizes while the program waits.

struct ResizeCase {
  const char* name;
  std::string to;     // keys from the menu to the screen that sits through the burst
  std::string after;  // keys that carry on from it
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ResizeBurst : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeBurst, TheScreenComesBackExactlyAndKeysStillWork) {
  const ResizeCase& c = GetParam();
  std::mt19937 rng(kSeed);
  Home home(kScores);
  VtermSession s({VELK_BINARY}, on_terminal(home.path()));
  ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
  s.send(tty_keys(c.to, Term::kXterm));
  const Headless at = headless(c.to);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, at); })) << both(s, at);
  const auto before = s.rows();
  const auto cursor = s.cursor();
  // The program does follow the window: too small, it says so.
  s.resize(20, 60);
  ASSERT_TRUE(s.wait_for_text("Please make this window larger.")) << s.text();

  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int k = 0; k < 40; ++k) {
    switch (pick(0, 3)) {
      case 0: s.resize(pick(3, 24), pick(10, 79)); break;     // too small both ways
      case 1: s.resize(25, pick(40, 79)); break;              // too narrow
      case 2: s.resize(pick(10, 24), 80); break;              // too low
      default: s.resize(pick(25, 50), pick(80, 160)); break;  // large enough
    }
    // Some signals arrive together, some one by one.
    if (pick(0, 1)) s.pump(milliseconds(pick(0, 5)));
  }
  s.resize(25, 80);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, before, cursor.row, cursor.col); })) << both(s, at);
  EXPECT_TRUE(s.cursor().visible);

  s.send(tty_keys(c.after, Term::kXterm));
  const Headless then = headless(c.to + c.after);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, then); })) << both(s, then);
  EXPECT_EQ(home.files()["scores"], then.scores);
}

INSTANTIATE_TEST_SUITE_P(Terminal, ResizeBurst,
                         ::testing::Values(ResizeCase{"Menu", "", "<F6>"},
                                           ResizeCase{"TermsPage2", "<F1><PgDn>", "<PgDn>"},
                                           ResizeCase{"ScoresList", "<F6>", "<F6>"},
                                           ResizeCase{"HandicapCard", "<F6><F6><F7>113\n", "<F3>"},
                                           ResizeCase{"ReviewWithRemarks", "<F2>8/9/96 130 64.0 140\n", "<F1>"},
                                           // Half a word typed: the burst must not lose or duplicate it.
                                           ResizeCase{"DateFieldHalfTyped", "<F2>8/9", "/96 88 71 120\n"},
                                           ResizeCase{"EraseConfirmation", "<F5>", "<F3>"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Keys typed while the window is too small would act unseen: F5 then Alt-F10 would erase every
// round without the question ever being shown. They are read and dropped.
TEST(TooSmallWindow, KeysTypedWhileTheNoticeStandsAreDropped) {
  Home home(kScores);
  const auto before = home.files();
  VtermSession s({VELK_BINARY}, on_terminal(home.path()));
  const Headless menu = headless("");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << both(s, menu);
  s.resize(20, 60);
  ASSERT_TRUE(s.wait_for_text("it is 60 x 20.")) << s.text();
  s.send(tty_keys("<F5><AltF10><F3><F2>8/9/96 88 71.0 120\n<F1><F2>", Term::kXterm));
  // The keys were waiting before this resize, so once its notice is shown they have been read.
  s.resize(21, 61);
  ASSERT_TRUE(s.wait_for_text("it is 61 x 21.")) << s.text();
  s.resize(25, 80);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << both(s, menu);
  EXPECT_EQ(home.files(), before);
  // The program takes keys again.
  s.send(tty_keys("<F6>", Term::kXterm));
  const Headless list = headless("<F6>");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, list); })) << both(s, list);
}

// ---------------------------------------------------------------------------------------------
// Keys and reports the program has no use for, at every wait of the main road.

// What terminals send unasked or for keys the program does not use. None of them is, or ends
// in, a key of the program. (A cursor position report for row 1, ESC [ 1 ; n R, is also what
// xterm sends for a modified F3, so it is read as F3 and not sent here.)
const std::vector<std::string> kUnknownSequences = {
    "\033[A",      "\033[B",          "\033[C",         "\033[D",         "\033OA",
    "\033OD",      "\033[1;5A",       "\033[1;2D",  // arrows
    "\033[H",      "\033[F",          "\033OH",         "\033OF",         "\033[1~",
    "\033[4~",     "\033[2~",         "\033[3~",                                            // Home, End, Ins, Del
    "\033[23~",    "\033[24~",        "\033[23;2~",     "\033[24;5~",                       // F11, F12
    "\033[M !!",   "\033[M#\x7f\x7f", "\033[<0;10;10M", "\033[<0;10;10m", "\033[<64;3;4M",  // mouse
    "\033[200~",   "\033[201~",                                                             // paste markers
    "\033[I",      "\033[O",                                                                // focus in and out
    "\033[12;40R", "\033[25;80R",                                                           // cursor position
    "\033[?1;2c",  "\033[>41;354;0c",                                                       // device attributes
    "\033[Z",      "\033[E",          "\033[G",         "\033[29~",       "\033[34~",       // others
};

// Random bytes that are no key at a key wait: anything but Escape and the characters whose
// code page 437 code is an extended key's code (É is Alt-Q, ╗ F1, ± Alt-F10, ...).
std::string random_noise(std::mt19937& rng) {
  static const std::vector<std::string> kHarmlessUtf8 = {"é", "ü", "ñ", "ß", "£", "€", "Ω", "½"};
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::string out;
  for (int k = 0; k < 120; ++k) {
    int what = pick(0, 9);
    if (what < 6) {
      out += static_cast<char>(pick(0x20, 0x7e));
    } else if (what == 6) {
      // Escape would begin a key, and Ctrl-C quits: DEL stands in for them.
      int c = pick(0x00, 0x1f);
      out += static_cast<char>(c == 0x1b || c == 0x03 ? 0x7f : c);
    } else if (what == 7) {
      out += kHarmlessUtf8[pick(0, static_cast<int>(kHarmlessUtf8.size()) - 1)];
    } else {
      out += kUnknownSequences[pick(0, static_cast<int>(kUnknownSequences.size()) - 1)];
    }
  }
  return out;
}

std::string all_unknown_sequences() {
  std::string out;
  for (const auto& seq : kUnknownSequences) out += seq;
  return out;
}

// One stop on the road: the keys that lead there from the stop before, and whether the program
// then waits for a key (anything but the screen's own keys may be typed) or in a typed field
// (where only sequences can be sent, since characters would be typed).
struct Stop {
  const char* name;
  std::string keys;
  bool key_wait;
};

TEST(UnknownInput, NothingIsShownOrDoneAtAnyWaitOfTheMainRoad) {
  const std::vector<Stop> road = {
      {"menu", "", true},
      {"terms page 1", "<F1>", true},
      {"terms page 2", "<PgDn>", true},
      {"terms page 3", "<PgDn>", true},
      {"menu again", "<F3>", true},
      {"scores list", "<F6>", true},
      {"handicap information", "<F6>", true},
      {"card's slope prompt", "<F7>", false},
      {"handicap card", "113\n", true},
      {"playing handicap", "<F3><F6><F6><F8>120\n", true},
      {"date field", "<F3><F2>", false},
      {"review", "8/9/96 88 71.0 120\n", true},
      {"record another", "<F1>", true},
      {"round number prompt", "<F3><F4>", false},
      {"chosen round", "2\n", true},
      {"changed round's date field", "<F4>", false},
      {"erase confirmation", "m\n<F5>", true},
      {"erased notice", "<AltF10>", true},
      {"menu after the erase", "<F3>", true},
  };
  std::mt19937 rng(kSeed);
  std::cout << "unknown input seed " << kSeed << std::endl;
  Home home(kScores);
  VtermSession s({VELK_BINARY}, on_terminal(home.path()));
  ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
  std::string so_far;
  std::size_t noise_bytes = 0;
  for (const Stop& stop : road) {
    SCOPED_TRACE(stop.name);
    so_far += stop.keys;
    s.send(tty_keys(stop.keys, Term::kXterm));
    const Headless p = headless(so_far);
    ASSERT_TRUE(s.wait_until([&] { return shows(s, p); })) << both(s, p);
    EXPECT_EQ(home.files()["scores"], p.scores);

    // Every unknown sequence once, then a random mixture; the screen must not change, and the
    // next stop (reached by the screen's own keys) must look as if nothing had been typed.
    std::string noise = all_unknown_sequences();
    if (stop.key_wait) noise += random_noise(rng);
    noise_bytes += noise.size();
    s.send(noise);
    s.pump(milliseconds(50));
    EXPECT_TRUE(shows(s, p)) << both(s, p);
  }
  s.send(tty_keys("<AltQ>", Term::kXterm));
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_EQ(home.files()["scores"], headless(so_far).scores);
  EXPECT_EQ(home.files()["name.fil"], kName);
  std::cout << road.size() << " waits, " << noise_bytes << " bytes of unknown input, nothing shown or done"
            << std::endl;
}

// A word far longer than its field: echoed, wrapped and scrolled as the headless console does,
// every cell the same on the terminal, and the field still takes the next word.
class LongWord : public ::testing::TestWithParam<int> {};

TEST_P(LongWord, ShowsWhatTheHeadlessConsoleShowsAndTheFieldGoesOn) {
  const int n = GetParam();
  std::string word(n, 'x');
  for (int k = 7; k < n; k += 7) word[k] = static_cast<char>('0' + k % 10);
  Home home(kScores);
  VtermSession s({VELK_BINARY}, on_terminal(home.path()));
  ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
  std::string keys = "<F2>1" + word + "\n";
  s.send(tty_keys(keys, Term::kXterm));
  const Headless refused = headless(keys);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, refused); })) << both(s, refused);
  keys += "8/9/96 88 71 120\n";
  s.send(tty_keys("8/9/96 88 71 120\n", Term::kXterm));
  const Headless review = headless(keys);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, review); })) << both(s, review);
}

INSTANTIATE_TEST_SUITE_P(Terminal, LongWord, ::testing::Values(70, 300, 5000),
                         [](const auto& p) { return std::to_string(p.param) + "Characters"; });

}  // namespace
}  // namespace velk
