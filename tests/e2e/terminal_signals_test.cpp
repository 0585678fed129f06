// Signals from outside and a terminal that answers late: whatever ends or stops the program, the
// terminal is given back as it was, and what the terminal still owes never reaches the shell.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/text.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test::count_of;
using test::fixture;
using test::Home;
using test::raw_mode;
using test::shows;
using test::TempDir;
using test::trimmed;
using test::VtermSession;

VtermSession::Options on(const std::string& dir, const std::string& term = "xterm-256color") {
  VtermSession::Options o = test::on_terminal(dir, term);
  // As xterm by default: Alt-Q would be "ñ", so the program switches metaSendsEscape on.
  o.mode_answers = {{1036, 2}};
  return o;
}

// For a program built with the sanitizers: a fault signal is the program's to handle here, not a
// finding of theirs (a signal sent by kill() is no fault of the program's).
std::string sanitizers_leave_fault_signals() {
  const char* own = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (own ? own : "") + ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}

bool modes_restored(const VtermSession& s) {
  auto now = s.modes();
  return !raw_mode(s.initial_modes()) && now && test::same_modes(*now, s.initial_modes());
}

// The program's screen is left: the normal screen (blank, as it was) is back, with the cursor,
// and xterm's metaSendsEscape is off again.
void expect_left(const VtermSession& s) {
  EXPECT_TRUE(shows(s, {})) << s.text();
  EXPECT_TRUE(s.cursor().visible);
  EXPECT_EQ(count_of(s.output(), "\033[?1036l"), count_of(s.output(), "\033[?1036h"));
  EXPECT_GT(s.output().rfind("\033[?1036l"), s.output().rfind("\033[?1036h"));
  EXPECT_TRUE(modes_restored(s)) << "the terminal was left in the program's modes";
}

// ---------------------------------------------------------------------------------------------
// The terminal closed, and SIGHUP sent again and again until the program has ended: every
// moment of its way out gets a hang-up. Run alone (see CMakeLists.txt): it is many processes.

TEST(LateHangUp, NeverEndsTheProgramByASignal) {
  constexpr int kRuns = 200;
  Home home;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    VtermSession s({VELK_BINARY}, on(home.path()));
    ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
    s.hang_up();
    std::optional<VtermSession::Exit> exit;
    const auto give_up = std::chrono::steady_clock::now() + VtermSession::kPatience;
    while (!(exit = s.wait_exit(milliseconds(0))) && std::chrono::steady_clock::now() < give_up) {
      s.signal(SIGHUP);
      // Room for the program to run between two: a flood would only slow its way out.
      sched_yield();
    }
    ASSERT_TRUE(exit.has_value()) << "the program is still running";
    ASSERT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  }
}

// ---------------------------------------------------------------------------------------------
// Signals that end the program without its quitting: the terminal first, then the signal's own
// end, as if the program had not caught it.

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, RestoresTheTerminalAndThenEndsByThatSignal) {
  Home home;
  auto options = on(home.path());
  options.set_env.push_back(sanitizers_leave_fault_signals());
  VtermSession s({VELK_BINARY}, options);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("menu.txt")); })) << s.text();
  ASSERT_TRUE(s.wait_until([&] { return s.output().find("\033[?1036h") != std::string::npos; }));
  s.signal(GetParam());
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value()) << "the program is still running";
  EXPECT_TRUE(!exit->exited && exit->signal == GetParam()) << test::describe(*exit);
  expect_left(s);
}

INSTANTIATE_TEST_SUITE_P(Terminal, EndingSignal,
                         ::testing::Values(SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
                                           SIGILL),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

// ---------------------------------------------------------------------------------------------
// Stopped and continued under a shell with job control.

TEST(Suspend, SigtstpGivesTheTerminalBackAndTheScreenComesBackOnFg) {
  Home home;
  auto options = on(home.path());
  options.job_control = true;
  VtermSession s({VELK_BINARY}, options);
  const auto menu = fixture("menu.txt");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << s.text();
  s.send("\033OP");
  const auto terms1 = fixture("terms1.txt");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, terms1); })) << s.text();
  ASSERT_TRUE(s.wait_until([&] { return s.output().find("\033[?1036h") != std::string::npos; }));
  test::Program headless;
  headless.keys("<F1>");

  s.signal(SIGTSTP);
  ASSERT_TRUE(s.wait_until([&] { return s.program_stopped(); })) << "the program did not stop";
  s.pump();
  expect_left(s);

  s.send("\r");  // fg
  ASSERT_TRUE(s.wait_until([&] {
    return test::shows_with_cursor(s, terms1, headless.cursor_row(), headless.cursor_col());
  })) << s.text();
  ASSERT_TRUE(s.wait_until([&] { return count_of(s.output(), "\033[?1036h") == 2; }));
  auto running = s.modes();
  ASSERT_TRUE(running.has_value());
  EXPECT_TRUE(raw_mode(*running));

  // The program takes its keys as before, and still quits cleanly.
  s.send("\033OR");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << s.text();
  s.send("\033q");
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_TRUE(shows(s, {"END OF VELK"})) << s.text();
  EXPECT_TRUE(modes_restored(s));
}

// SIGSTOP cannot be caught: whoever has the terminal meanwhile may change its modes and its
// screen, and the program sets both right once it is continued.
TEST(Suspend, ContinuedAfterSigstopTheModesAndTheScreenAreSetAgain) {
  Home home;
  auto options = on(home.path());
  options.job_control = true;
  VtermSession s({VELK_BINARY}, options);
  const auto menu = fixture("menu.txt");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, menu); })) << s.text();

  s.signal(SIGSTOP);
  ASSERT_TRUE(s.wait_until([&] { return s.program_stopped(); })) << "the program did not stop";
  s.set_modes(s.initial_modes());
  s.write_as_another("\033[2J\033[5;5H[1]+  Stopped                 velk\r\n$ ");
  ASSERT_TRUE(s.wait_for_text("Stopped")) << s.text();

  s.send("\r");  // fg
  ASSERT_TRUE(s.wait_until([&] { return test::shows_with_cursor(s, menu, 23, 0); })) << s.text();
  auto running = s.modes();
  ASSERT_TRUE(running.has_value());
  EXPECT_TRUE(raw_mode(*running));
  s.send("\033OP");
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("terms1.txt")); })) << s.text();
  s.send("\033q");
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
}

// ---------------------------------------------------------------------------------------------
// The terminal answers the program's questions only after the program has begun to quit: the
// answers are read by the program, and the shell that runs next finds nothing typed.

TEST(LateAnswer, IsSwallowedAndNeverReachesTheShell) {
  Home home;
  auto options = on(home.path());
  // Held until the program leaves its screen (xterm's rmcup), as from a slow remote terminal.
  options.answer_after = "\033[?1049l";
  // What the shell then reads: everything typed before a Z, counted.
  VtermSession s({"/bin/bash", "-c", "\"$0\"; echo ENDED; IFS= read -r -d Z left; echo \"LEFT ${#left}\"", VELK_BINARY},
                 options);
  ASSERT_TRUE(s.wait_until([&] { return shows(s, fixture("menu.txt")); })) << s.text();
  s.send("\033q");
  ASSERT_TRUE(s.wait_for_text("ENDED")) << s.text();
  s.send("Z\r");
  ASSERT_TRUE(s.wait_for_text("LEFT ")) << s.text();
  EXPECT_NE(s.text().find("LEFT 0"), std::string::npos) << s.text();
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_TRUE(modes_restored(s));
}

// ---------------------------------------------------------------------------------------------
// A window too small from the start: only Alt-Q (or Escape q) and Ctrl-C get through, and they
// quit.

struct SmallCase {
  const char* name;
  std::string term;
  std::string quit;
};

void PrintTo(const SmallCase& c, std::ostream* os) { *os << c.name; }

class TooSmallFromTheStart : public ::testing::TestWithParam<SmallCase> {};

TEST_P(TooSmallFromTheStart, AltQOrCtrlCQuitsAndNothingElseActs) {
  const SmallCase& c = GetParam();
  Home home;
  auto options = on(home.path(), c.term);
  options.rows = 20;
  options.cols = 60;
  VtermSession s({VELK_BINARY}, options);
  ASSERT_TRUE(s.wait_for_text("it is 60 x 20.")) << s.text();
  // F1, PgDn and an erase request are still dropped; the quit after them is not.
  s.send("\033OP\033[6~\033[15~\033[21;3~" + c.quit);
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value()) << "the program is still running\n" << s.text();
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_EQ(trimmed(s.row(0)), "END OF VELK") << s.text();
  EXPECT_TRUE(modes_restored(s));
}

INSTANTIATE_TEST_SUITE_P(Terminal, TooSmallFromTheStart,
                         ::testing::Values(SmallCase{"XtermAltQ", "xterm-256color", "\033q"},
                                           SmallCase{"XtermAltShiftQ", "xterm-256color", "\033Q"},
                                           SmallCase{"LinuxEscapeQ", "linux", "\033q"},
                                           SmallCase{"XtermCtrlC", "xterm-256color", "\x03"}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// Crafted terminfo entries, compiled into a database of the test's own (TERMINFO).

struct CraftedDatabase {
  TempDir dir;
  // Compiles terminfo source with the system's tic; false when that fails.
  bool add(const std::string& source) {
    const std::string src = dir.path() + "/entry.src";
    std::ofstream(src) << source;
    return std::system(("tic -x -o '" + dir.path() + "' '" + src + "' 2>/dev/null").c_str()) == 0;
  }
};

// Its cursor addressing ends by dividing INT_MIN by -1, which kills the terminfo library with
// SIGFPE at the first cursor move, while the program's screen is being drawn.
TEST(CraftedEntry, ASignalFromTheLibraryEndsTheProgramWithTheTerminalRestored) {
  CraftedDatabase db;
  ASSERT_TRUE(
      db.add("velk-fpe|divides by -1,\n"
             "\tam, xenl, cols#80, lines#25,\n"
             "\tclear=\\E[H\\E[2J, smcup=\\E[?1049h, rmcup=\\E[?1049l, cnorm=\\E[?25h, civis=\\E[?25l,\n"
             "\tcup=\\E[%i%p1%d;%p2%dH%{2147483647}%{1}%+%{0}%{1}%-%/%d,\n"));
  Home home;
  auto options = on(home.path(), "velk-fpe");
  options.set_env.push_back("TERMINFO=" + db.dir.path());
  options.set_env.push_back(sanitizers_leave_fault_signals());
  VtermSession s({VELK_BINARY}, options);
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value()) << "the program is still running";
  EXPECT_TRUE(!exit->exited && exit->signal == SIGFPE) << test::describe(*exit);
  EXPECT_EQ(count_of(s.output(), "\033[?1049h"), count_of(s.output(), "\033[?1049l"))
      << "the program's screen was not left";
  EXPECT_TRUE(shows(s, {})) << s.text();
  EXPECT_TRUE(modes_restored(s)) << "the terminal was left in the program's modes";
}

// A FIFO as the entry: the library waits for it for ever, before the terminal has been touched,
// and Ctrl-C (or any stop signal) still ends the program, with status 0.
TEST(CraftedEntry, AStartThatNeverEndsCanStillBeInterrupted) {
  CraftedDatabase db;
  fs::create_directories(fs::path(db.dir.path()) / "v");
  const std::string fifo = db.dir.path() + "/v/velk-fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Home home;
  auto options = on(home.path(), "velk-fifo");
  options.set_env.push_back("TERMINFO=" + db.dir.path());
  VtermSession s({VELK_BINARY}, options);
  // Opened for writing only once the program has opened it for reading.
  int writer = -1;
  ASSERT_TRUE(s.wait_until([&] { return (writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }))
      << "the program never read the entry";
  EXPECT_TRUE(modes_restored(s)) << "the terminal was changed before its entry was read";
  s.signal(SIGINT);
  auto exit = s.wait_exit();
  ::close(writer);
  ASSERT_TRUE(exit.has_value()) << "the program is still running";
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_EQ(s.bytes_received(), 0u) << s.text();
  EXPECT_TRUE(modes_restored(s));
}

}  // namespace
}  // namespace velk
