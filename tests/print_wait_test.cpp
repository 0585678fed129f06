// A printer that stops taking the card, and a spooler client that hangs: printing gives up
// after its patience, or at once when the program is told to end, and leaves nothing running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system_printer.h"
#include "support/cases.h"
#include "support/child_process.h"
#include "support/full_fifo.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::for_each_case;
using test::read_file;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::TempDir;
using test::write_script;

const std::string kCard = "\n==================================\n= HANDICAP CARD                  =\n";

// A device whose reader has stopped: everything it takes is already full. The test keeps
// the reading end open and never reads.
struct StalledDevice {
  const char* what;
  std::string path;
  int held = -1;   // the end the test keeps
  int other = -1;  // a terminal's own end, kept open as well
};

StalledDevice stalled_fifo(const std::string& dir) {
  StalledDevice d{"a FIFO", dir + "/lp0", -1, -1};
  d.held = test::full_fifo(d.path);
  return d;
}

// A terminal line held up by flow control, as a serial printer that has sent XOFF.
StalledDevice stalled_terminal() {
  StalledDevice d{"a terminal line", "", -1, -1};
  int master = -1, slave = -1;
  char name[64];
  ::openpty(&master, &slave, name, nullptr, nullptr);
  d.path = name;
  d.held = master;
  d.other = slave;
  // Output stopped, as by the printer's XOFF: the line takes nothing until it is started.
  ::tcflow(slave, TCOOFF);
  return d;
}

void close_device(const StalledDevice& d) {
  for (int fd : {d.held, d.other})
    if (fd >= 0) ::close(fd);
}

// Set by the signal handler, as the terminal's own is; its self-pipe wakes a poll.
volatile std::sig_atomic_t g_ending = 0;
int g_wake[2] = {-1, -1};
void on_ending(int) {
  g_ending = 1;
  char c = 0;
  ssize_t n = ::write(g_wake[1], &c, 1);
  (void)n;
}

// How a print in a child process went, or "(still printing)" when it had not returned after
// `limit`: the printer is then stuck, and the child is killed.
struct InChild {
  bool with_flag = false;                     // the printer asks the flag
  bool with_wake_fd = false;                  // and watches the self-pipe
  std::chrono::milliseconds signal_after{0};  // SIGTERM to itself after this; 0: none
};

std::string print_in_child(SystemPrinter printer, const std::string& bytes, InChild how,
                           std::chrono::milliseconds limit = 20s) {
  ChildProcess child([&](int up, int) {
    if (how.signal_after.count() > 0) {
      if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
      struct sigaction sa {};
      sa.sa_handler = on_ending;
      sa.sa_flags = SA_RESTART;  // as the terminal installs it
      ::sigaction(SIGTERM, &sa, nullptr);
      if (how.with_flag) printer.stop_when([] { return g_ending != 0; }, how.with_wake_fd ? g_wake[0] : -1);
      ::signal(SIGALRM, [](int) { ::kill(::getpid(), SIGTERM); });
      ::ualarm(static_cast<useconds_t>(how.signal_after.count() * 1000), 0);
    }
    test::send_line(up, "= " + printer.print(bytes));
    return 0;
  });
  auto line = child.line(limit);
  if (!line) return "(still printing)";
  return line->substr(2);
}

// Whether `pid` has ended (a zombie waiting for its parent counts as ended), within a while.
bool gone(pid_t pid) {
  for (int k = 0; k < 100; ++k) {
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    const auto close_paren = all.rfind(')');
    if (close_paren != std::string::npos && all.substr(close_paren + 2, 1) == "Z") return true;
    ::usleep(50000);
  }
  return false;
}

// --- A device that stops taking the card -------------------------------------------------------

TEST(StalledPrinter, ADeviceThatTakesNoMoreIsReportedAfterItsPatience) {
  TempDir dir;
  for (StalledDevice d : {stalled_fifo(dir.path()), stalled_terminal()}) {
    SCOPED_TRACE(d.what);
    ASSERT_GE(d.held, 0);
    EXPECT_EQ(print_in_child(SystemPrinter(d.path, "lp", 300ms), kCard, {}), d.path + " did not take the card in time");
    close_device(d);
  }
}

TEST(StalledPrinter, AReaderThatCatchesUpWithinThePatienceGetsTheWholeCard) {
  TempDir dir;
  StalledDevice d = stalled_fifo(dir.path());
  // It reads again once the print waits for it: all it had, then the card.
  ChildProcess reader([&](int up, int down) {
    if (!test::await_go(down)) return 1;
    std::string got;
    char buf[4096];
    ::fcntl(d.held, F_SETFL, 0);
    for (ssize_t n; (n = ::read(d.held, buf, sizeof buf)) > 0;) {
      got.append(buf, static_cast<std::size_t>(n));
      if (got.size() >= kCard.size() && got.compare(got.size() - kCard.size(), kCard.size(), kCard) == 0) break;
    }
    test::send_line(up, "read the card");
    return 0;
  });
  // The print's waits ask whether to end: the first question says that it waits. A patience of
  // an hour, so that the reader is never too late.
  ChildProcess printing([&](int up, int) {
    SystemPrinter printer(d.path, "lp", std::chrono::hours(1));
    bool told = false;
    printer.stop_when([&] {
      if (!told) test::send_line(up, "waiting");
      told = true;
      return false;
    });
    test::send_line(up, "= " + printer.print(kCard));
    return 0;
  });
  ASSERT_EQ(printing.line(), "waiting");
  reader.go();
  EXPECT_EQ(printing.line(), "= ");
  EXPECT_EQ(reader.line(), "read the card");
  close_device(d);
}

TEST(StalledPrinter, ASignalToEndTheProgramEndsAStalledPrintAtOnce) {
  TempDir dir;
  struct Case {
    const char* what;
    InChild how;
  } cases[] = {
      {"the flag and the self-pipe", {true, true, 200ms}},
      {"the flag alone, asked between waits", {true, false, 200ms}},
  };
  for_each_case(cases, [&](const Case& k) {
    StalledDevice d = stalled_fifo(dir.path());
    // A patience far beyond the child's limit: only the signal can end the print in time.
    EXPECT_EQ(print_in_child(SystemPrinter(d.path, "lp", 60s), kCard, k.how, 20s), "printing was interrupted");
    close_device(d);
    fs::remove(d.path);
  });
}

TEST(StalledPrinter, AWakeThatEndsNothingNeitherEndsThePrintNorSpins) {
  TempDir dir;
  StalledDevice d = stalled_fifo(dir.path());
  ChildProcess child([&](int up, int) {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    char c = 0;
    if (::write(wake[1], &c, 1) != 1) return 1;  // a resize came in, and nobody has drained it yet
    long asked = 0;
    SystemPrinter printer(d.path, "lp", 400ms);
    printer.stop_when([&] { return ++asked, false; }, wake[0]);
    std::string reason = printer.print(kCard);
    test::send_line(up, reason + "; asked " + std::to_string(asked) + " times");
    return 0;
  });
  auto said = child.line(20s);
  ASSERT_TRUE(said.has_value()) << "still printing";
  const std::string ending = d.path + " did not take the card in time; asked ";
  ASSERT_EQ(said->substr(0, ending.size()), ending);
  // Asked twice a slice: a poll that kept returning for the readable pipe would ask thousands.
  EXPECT_LT(std::stol(said->substr(ending.size())), 200) << "the wait spun on the readable descriptor";
  close_device(d);
}

// --- A spooler client that hangs ---------------------------------------------------------------

TEST(StalledSpooler, AClientThatHangsIsStoppedWithAllItStarted) {
  TempDir dir;
  const std::string lp = dir.path() + "/lp";
  struct Case {
    const char* what;
    std::chrono::milliseconds patience;
    InChild how;
    std::string reason;
  } cases[] = {
      {"its patience runs out", 300ms, {}, lp + " did not finish in time; the card was not printed"},
      {"the program is told to end", 60s, {true, true, 200ms}, "printing was interrupted"},
  };
  for_each_case(cases, [&](const Case& k) {
    fs::remove(dir.path() + "/client");
    fs::remove(dir.path() + "/helper");
    // It starts a helper of its own that holds its output open, then never ends.
    write_script(lp, "sleep 600 &\necho $! > " + dir.path() + "/helper\necho $$ > " + dir.path() +
                         "/client\ncat >/dev/null\nexec sleep 600\n");
    EXPECT_EQ(print_in_child(SystemPrinter("", lp, k.patience), kCard, k.how), k.reason);
    ASSERT_TRUE(fs::exists(dir.path() + "/helper"));
    const pid_t client = std::stoi(read_file(dir.path() + "/client")),
                helper = std::stoi(read_file(dir.path() + "/helper"));
    EXPECT_TRUE(gone(client)) << "the client still runs";
    EXPECT_TRUE(gone(helper)) << "what the client started still runs";
    if (!gone(helper)) ::kill(helper, SIGKILL);
  });
}

TEST(StalledSpooler, AClientThatEndsIsDoneWithEvenIfWhatItStartedHoldsItsOutput) {
  TempDir dir;
  const std::string lp = dir.path() + "/lp";
  write_script(lp, "cat > " + dir.path() + "/job\nsleep 600 &\necho $! > " + dir.path() + "/helper\nexit 0\n");
  // Done when the client ends, not when the helper lets go of the client's output.
  EXPECT_EQ(print_in_child(SystemPrinter("", lp, 3s), kCard, {}), "");
  EXPECT_EQ(read_file(dir.path() + "/job"), kCard);
  const pid_t helper = std::stoi(read_file(dir.path() + "/helper"));
  EXPECT_TRUE(gone(helper)) << "what the client started still runs";
  if (!gone(helper)) ::kill(helper, SIGKILL);
}

}  // namespace
}  // namespace velk
