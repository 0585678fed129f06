// The real program on a terminal, printing to a device that takes nothing or through a spooler
// client that hangs: the card comes back as not printed, and a signal or a closed terminal ends
// the program at once, with the terminal restored and nothing left running.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/full_fifo.h"
#include "support/processes.h"
#include "support/program.h"
#include "support/text.h"
#include "support/tty_keys.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::left_in_session;
using test::TempDir;
using test::VtermSession;

const std::string kScores = test::scores_of({"1996  8  2 92  71.3  128 18.27", "1996  7  4 79  70.5  121  7.94"});
const std::string kToTheCard = "<F6><F6><F7>113\n";

// The print's patience, through the program's test seam: a short one to be waited out, or one of
// an hour, so that only what the test does can end the print.
const std::string kShortPatience = "VELK_TEST_PRINT_PATIENCE_MS=200";
const std::string kEndlessPatience = "VELK_TEST_PRINT_PATIENCE_MS=3600000";

// Whether process `pid` has `path` open (a print that has begun holds its device).
bool holds_open(pid_t pid, const std::string& path) {
  std::error_code ec;
  const fs::path wanted = fs::canonical(path, ec);
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  fs::directory_iterator it(fds, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code link_ec;
    if (fs::read_symlink(it->path(), link_ec) == wanted) return true;
  }
  return false;
}

// A FIFO whose reader has stopped, held full by the test for as long as it lives.
struct FullFifo {
  std::string path;
  int held = -1;
  explicit FullFifo(const std::string& dir) : path(dir + "/lp0"), held(test::full_fifo(path)) {}
  ~FullFifo() { ::close(held); }
};

struct PrintingRun {
  TempDir home, bin;
  std::unique_ptr<VtermSession> s;

  explicit PrintingRun(const std::vector<std::string>& env) {
    test::write_file(home.path() + "/name.fil", "Pat Golfer\n");
    test::write_file(home.path() + "/scores", kScores);
    VtermSession::Options o;
    o.dir = home.path();
    o.unset_env = {"LANG",  "LANGUAGE", "LC_ALL",       "LC_CTYPE",
                   "LINES", "COLUMNS",  "VELK_PRINTER", "VELK_TEST_PRINT_PATIENCE_MS"};
    o.set_env = {"TERM=xterm-256color", "PATH=" + bin.path() + ":/usr/bin:/bin"};
    o.set_env.insert(o.set_env.end(), env.begin(), env.end());
    s = std::make_unique<VtermSession>(std::vector<std::string>{VELK_BINARY}, o);
    EXPECT_TRUE(s->wait_for_row(7, "M  E  N  U")) << s->text();
    s->send(test::tty_keys(kToTheCard, test::Term::kXterm));
    EXPECT_TRUE(s->wait_for_text("PRINT HANDICAP CARD")) << s->text();
  }
  void print() { s->send(test::tty_keys("<F7>", test::Term::kXterm)); }
};

TEST(StalledPrinting, ADeviceThatTakesNothingIsReportedAndTheProgramGoesOn) {
  TempDir dev;
  FullFifo fifo(dev.path());
  PrintingRun run({"VELK_PRINTER=" + fifo.path, kShortPatience});
  run.print();
  ASSERT_TRUE(run.s->wait_for_row(23, "THE CARD WAS NOT PRINTED:")) << run.s->text();
  EXPECT_NE(run.s->row(23).find("did not take the card"), std::string::npos) << run.s->row(23);
  run.s->send(test::tty_keys("<AltQ>", test::Term::kXterm));
  auto exit = run.s->wait_exit();
  ASSERT_TRUE(exit.has_value()) << run.s->text();
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
}

enum class Ending { kSigterm, kSighup, kHangUp };
enum class Stall { kDevice, kSpooler };

struct EndingCase {
  const char* name;
  Stall stall;
  Ending ending;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class StalledPrintEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(StalledPrintEnding, EndsAtOnceWithTheTerminalRestoredAndNothingRunning) {
  const EndingCase& k = GetParam();
  TempDir dev;
  FullFifo fifo(dev.path());  // the device of the device cases
  std::string running;
  std::unique_ptr<PrintingRun> run;
  if (k.stall == Stall::kDevice) {
    run = std::make_unique<PrintingRun>(std::vector<std::string>{"VELK_PRINTER=" + fifo.path, kEndlessPatience});
  } else {
    run = std::make_unique<PrintingRun>(std::vector<std::string>{kEndlessPatience});
    // A client that takes the card, starts a helper and then never returns.
    const std::string lp = run->bin.path() + "/lp";
    running = lp + ".running";
    test::write_file(lp, "#!/bin/sh\ncat >/dev/null\nsleep 600 &\n: >\"$0.running\"\nexec sleep 600\n");
    ::chmod(lp.c_str(), 0755);
  }
  run->print();
  VtermSession& s = *run->s;
  if (!running.empty()) {
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(running); })) << s.text();
  } else {
    // The print has opened the device, and waits on the full FIFO from then on.
    ASSERT_TRUE(s.wait_until([&] { return holds_open(s.pid(), fifo.path); })) << s.text();
  }
  const pid_t pid = s.pid();
  switch (k.ending) {
    case Ending::kSigterm: s.signal(SIGTERM); break;
    case Ending::kSighup: s.signal(SIGHUP); break;
    case Ending::kHangUp: s.hang_up(); break;
  }
  // The print's patience is an hour: only the signal can have ended it.
  auto exit = s.wait_exit();
  ASSERT_TRUE(exit.has_value()) << "still printing after the signal";
  EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  EXPECT_EQ(left_in_session(pid), std::vector<pid_t>{}) << "processes left in the program's session";
  EXPECT_EQ(test::read_file(run->home.path() + "/scores"), kScores);
  if (k.ending == Ending::kHangUp) return;
  EXPECT_EQ(test::trimmed(s.row(0)), "END OF VELK") << s.text();
  auto modes = s.modes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_TRUE(test::same_modes(*modes, s.initial_modes())) << "the terminal was not restored";
}

INSTANTIATE_TEST_SUITE_P(Terminal, StalledPrintEnding,
                         ::testing::Values(EndingCase{"DeviceSIGTERM", Stall::kDevice, Ending::kSigterm},
                                           EndingCase{"DeviceSIGHUP", Stall::kDevice, Ending::kSighup},
                                           EndingCase{"DeviceHangUp", Stall::kDevice, Ending::kHangUp},
                                           EndingCase{"SpoolerSIGTERM", Stall::kSpooler, Ending::kSigterm},
                                           EndingCase{"SpoolerSIGHUP", Stall::kSpooler, Ending::kSighup},
                                           EndingCase{"SpoolerHangUp", Stall::kSpooler, Ending::kHangUp}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace velk
