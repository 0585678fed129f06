/*
 * Checks where a printed card ends up, and what SystemPrinter::print says when it does not get
 * there, using real files, pipes and processes. print returns an empty string for success and
 * otherwise a reason, so the tests compare that string and then the bytes that arrived. A printer
 * given a device path writes to it; one given an empty device hands the card to a client program,
 * here a small shell script or the lp of a CUPS server started for the test. Tests that use
 * from_environment() set the variables first, because the printer is built from them.
 */
#include "platform/system_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/cups_env.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::CupsServer;
using test::fixture_file;
using test::fixture_screen;
using test::Program;
using test::read_file;
using test::ScopedEnv;
using test::TempDir;
using test::write_file;

std::vector<std::string> screen_rows(const Screen& s) {
  std::vector<std::string> rows;
  for (int r = 0; r < kRows; ++r) rows.push_back(s.row_text(r));
  return rows;
}

// Twenty rounds, the card at a home slope of 125, then F7 for the printer.
constexpr const char* kPrintTheCard = "<F6><F6><F7>125\n<F7>";

// --- A device or file named by VELK_PRINTER -------------------------------------------------

TEST(DevicePrinter, TheNamedFileReceivesExactlyTheCardAppended) {
  TempDir dir;
  const std::string device = dir.path() + "/lp0";
  // The text already in the file makes a truncating open visible: after two prints it must still
  // come first, followed by the card twice.
  write_file(device, "earlier job\n");
  const std::string card = fixture_file("handicap/card_twenty.prn");
  ScopedEnv env{{"VELK_PRINTER", device}};
  SystemPrinter printer = SystemPrinter::from_environment();
  EXPECT_EQ(printer.print(card), "");
  EXPECT_EQ(printer.print(card), "");
  EXPECT_EQ(read_file(device), "earlier job\n" + card + card);
}

TEST(DevicePrinter, ADeviceThatCannotTakeTheCardSaysWhy) {
  TempDir dir;
  const std::string fifo = dir.path() + "/nobody-reads";
  // Nothing opens this pipe for reading, so a non-blocking open for writing fails with ENXIO, the
  // reason expected below; a blocking open would wait for a reader.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string device, reason;
  } cases[] = {
      {dir.path() + "/no-such-dir/lp0", dir.path() + "/no-such-dir/lp0: No such file or directory"},
      {dir.path(), dir.path() + ": Is a directory"},
      {"/dev/full", "/dev/full: No space left on device"},
      // A pipe with no reader refuses at once rather than hanging the program.
      {fifo, fifo + ": No such device or address"},
      // A device that is not there is not made as a plain file.
      {"/dev/velk-no-such-printer", "/dev/velk-no-such-printer: No such file or directory"},
  };
  for (const Case& c : cases) {
    SystemPrinter printer(c.device);
    EXPECT_EQ(printer.print("\n==\n"), c.reason) << c.device;
  }
  // Looked up before the clean-up, since afterwards the file is gone either way. The error_code
  // overload keeps remove from throwing.
  const bool made = std::filesystem::exists("/dev/velk-no-such-printer");
  std::error_code ignored;
  std::filesystem::remove("/dev/velk-no-such-printer", ignored);  // what a regression leaves
  EXPECT_FALSE(made);
}

// --- The spooler's client -------------------------------------------------------------------

TEST(SpoolerClient, NoSpoolerInstalledSaysSo) {
  SystemPrinter printer("", "velk-no-such-lp");
  EXPECT_EQ(printer.print("\n==\n"), "no print spooler is installed (velk-no-such-lp was not found)");
}

TEST(SpoolerClient, AClientThatHangsIsStoppedAndTheCardReportedNotPrinted) {
  TempDir dir;
  const std::string lp = dir.path() + "/lp", pid_file = dir.path() + "/pid";
  // The script notes its own pid, drains its input so that sending the card succeeds, then sleeps
  // far beyond the 300 ms limit. exec keeps the pid, so the number in the file is that of the
  // sleeping process.
  test::write_script(lp, "echo $$ > " + pid_file + "\ncat >/dev/null\nexec sleep 60\n");
  EXPECT_EQ(SystemPrinter("", lp, std::chrono::milliseconds(300)).print("\n==\n"),
            lp + " did not finish in time; the card was not printed");
  const pid_t pid = std::stoi(read_file(pid_file));
  // Signal 0 delivers nothing and just asks whether the process exists. A killed child that was
  // not waited for still exists as a zombie, so this needs the client reaped as well as stopped.
  EXPECT_NE(::kill(pid, 0), 0) << "the client is still running";
}

TEST(SpoolerClient, TheClientGetsTheRawOptionsAndTheCardOnItsInput) {
  TempDir dir;
  const std::string lp = dir.path() + "/lp", seen = dir.path() + "/seen";
  // The shell's printf repeats its format for each argument, so the bars show where one argument
  // ends: -s, -o and raw must come as three words, with nothing added.
  test::write_script(lp, "printf '%s|' \"$@\" > " + seen + ".args\ncat > " + seen + "\n");
  const std::string card = fixture_file("handicap/card_twenty.prn");
  EXPECT_EQ(SystemPrinter("", lp).print(card), "");
  EXPECT_EQ(read_file(seen + ".args"), "-s|-o|raw|");
  EXPECT_EQ(read_file(seen), card);
}

TEST(SpoolerClient, AFailingClientIsReportedByItsFirstLine) {
  TempDir dir;
  // Each script reads its whole input first, so the failure is the client's own and not a broken
  // pipe. The reason comes from the error output if there is any, else from the exit status or the
  // signal; it is searched for as a part of the message.
  struct Case {
    std::string script, reason;
  } cases[] = {
      {"cat >/dev/null\necho 'lp: Error - no default destination available.' >&2\necho more >&2\nexit 1\n",
       "lp: Error - no default destination available."},
      {"cat >/dev/null\nexit 4\n", "failed with status 4"},
      {"cat >/dev/null\nkill -9 $$\n", "was stopped by signal 9"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string lp = dir.path() + "/lp" + std::to_string(n++);
    test::write_script(lp, c.script);
    std::string reason = SystemPrinter("", lp).print("\n==\n");
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

TEST(SpoolerClient, AClientThatStopsReadingDoesNotEndTheProgram) {
  TempDir dir;
  const std::string lp = dir.path() + "/lp";
  // The script closes its standard input and exits. Writing to a pipe without a reader raises
  // SIGPIPE, which by default ends the writing process, here the test program itself; the client's
  // status 3 must be reported instead.
  test::write_script(lp, "exec 0<&-\nexit 3\n");
  // More than a pipe holds, so the write meets the closed end for sure.
  EXPECT_EQ(SystemPrinter("", lp).print(std::string(1 << 20, 'x')), lp + " failed with status 3");
}

// --- The spooler for real: a private CUPS with a queue that writes to a file ------------------

class Spooler : public ::testing::Test {
 protected:
  // Skipping and failing both return from SetUp, so those cases need no break, and googletest then
  // leaves out the test's body.
  void SetUp() override {
    std::string why;
    switch (cups_.start(std::string(VELK_SOURCE_DIR) + "/scripts/cups-test-env.sh", why)) {
      case CupsServer::Start::kRunning: break;
      case CupsServer::Start::kUnavailable: GTEST_SKIP() << "CUPS cannot run here: " << why;
      case CupsServer::Start::kFailed: FAIL() << "the CUPS set-up failed: " << why;
    }
  }
  // googletest calls this after a skipped or failed SetUp too, so stop() also runs when start()
  // did not report a running server.
  void TearDown() override { cups_.stop(); }

  // The program's directory: a stored name and twenty rounds.
  std::string program_dir() {
    write_file(home_.path() + "/name.fil", "Pat Golfer\n");
    write_file(home_.path() + "/scores", fixture_file("handicap/twenty.scores"));
    return home_.path();
  }

  CupsServer cups_;
  TempDir home_;
};

TEST_F(Spooler, TheCardReachesTheNamedQueueByteForByte) {
  // LPDEST is the queue lp uses. PRINTER and VELK_PRINTER are given no value so that the settings
  // of whoever runs the tests cannot choose another destination, and HOME points away from their
  // own lpoptions file.
  ScopedEnv env{{"CUPS_SERVER", cups_.server()},
                {"LPDEST", cups_.queue()},
                {"PRINTER", std::nullopt},
                {"VELK_PRINTER", std::nullopt},
                {"HOME", home_.path()}};
  SystemPrinter printer = SystemPrinter::from_environment();
  Screen s = test::run_with_printer(program_dir(), printer, kPrintTheCard);
  EXPECT_EQ(screen_rows(s), fixture_screen("handicap/card_twenty.txt"));
  const std::string card = fixture_file("handicap/card_twenty.prn");
  EXPECT_EQ(cups_.delivered(card), card);
}

TEST_F(Spooler, WithNoQueueNamedTheDefaultQueueGetsTheCard) {
  ScopedEnv env{
      {"CUPS_SERVER", cups_.server()}, {"LPDEST", std::nullopt}, {"PRINTER", std::nullopt}, {"HOME", home_.path()}};
  const std::string card = fixture_file("handicap/card_twenty.prn");
  EXPECT_EQ(SystemPrinter("").print(card), "");
  EXPECT_EQ(cups_.delivered(card), card);
}

TEST_F(Spooler, AQueueThatDoesNotExistIsShownOnTheCard) {
  ScopedEnv env{{"CUPS_SERVER", cups_.server()},
                {"LPDEST", "velk-no-such-queue"},
                {"PRINTER", std::nullopt},
                {"VELK_PRINTER", std::nullopt},
                {"HOME", home_.path()}};
  SystemPrinter printer = SystemPrinter::from_environment();
  Screen s = test::run_with_printer(program_dir(), printer, kPrintTheCard);
  // The client's message is longer than the row, so it is cut: the text, three dots and a closing
  // blank make 80 characters.
  EXPECT_EQ(s.row_text(23), " THE CARD WAS NOT PRINTED: lp: Error - LPDEST environment variable names def... ");
  EXPECT_EQ(read_file(cups_.output()), "");
}

// lpstat -r says "scheduler is not running" with status 0 while cupsd is still starting; a
// set-up that took the status for an answer went on to lpadmin before the scheduler listened.
// Here the first answer is that one, always, and lpadmin works only once an answer said running.
std::string program_on_path(const std::string& name) {
  // Returns the first executable called `name` on PATH, or an empty string. The two sbin
  // directories are added because lpadmin often lives there and an ordinary user's PATH may lack
  // them.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin";
  // Walks the entries between colons, skipping empty ones. For "/a::/b" it tries "/a", finds
  // nothing between positions 3 and 3, tries "/b", and stops when `from` becomes 7, past the size
  // of 6.
  for (std::size_t from = 0; from <= path.size();) {
    std::size_t to = path.find(':', from);
    if (to == std::string::npos) to = path.size();
    const std::string candidate = path.substr(from, to - from) + "/" + name;
    if (to > from && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return "";
}

TEST(CupsTestEnv, TheQueueIsAddedOnlyOnceTheSchedulerSaysItIsRunning) {
  // Found before PATH is changed below; looked up afterwards, the stubs would come first and end
  // up calling themselves.
  const std::string lpstat = program_on_path("lpstat"), lpadmin = program_on_path("lpadmin");
  if (lpstat.empty() || lpadmin.empty()) GTEST_SKIP() << "CUPS is not installed here";
  TempDir stubs;
  const std::string seen = stubs.path() + "/running-seen", asked = stubs.path() + "/asked";
  // The first call leaves the `asked` mark and gives the misleading answer with status 0. Later
  // calls pass on the real lpstat's output and status, and leave the `seen` mark once that output
  // is exactly "scheduler is running".
  test::write_script(stubs.path() + "/lpstat", "if [ ! -e '" + asked + "' ]; then : >'" + asked +
                                                   "'; echo 'scheduler is not running'; exit 0; fi\n"
                                                   "out=$('" +
                                                   lpstat +
                                                   "' \"$@\"); status=$?\n"
                                                   "echo \"$out\"\n"
                                                   "[ \"$out\" = 'scheduler is running' ] && : >'" +
                                                   seen +
                                                   "'\n"
                                                   "exit $status\n");
  // Without the `seen` mark this fails as lpadmin does when no server listens, so a set-up that
  // goes on too early cannot add its queue.
  test::write_script(stubs.path() + "/lpadmin",
                     "[ -e '" + seen +
                         "' ] || { echo 'lpadmin: Unable to connect to server: Bad file descriptor' >&2; exit 1; }\n"
                         "exec '" +
                         lpadmin + "' \"$@\"\n");
  ScopedEnv env{{"PATH", stubs.path() + ":" + std::getenv("PATH")}};
  CupsServer cups;
  std::string why;
  switch (cups.start(std::string(VELK_SOURCE_DIR) + "/scripts/cups-test-env.sh", why)) {
    case CupsServer::Start::kRunning: break;
    case CupsServer::Start::kUnavailable: GTEST_SKIP() << "CUPS cannot run here: " << why;
    case CupsServer::Start::kFailed: FAIL() << "the CUPS set-up failed: " << why;
  }
  // Without this, a set-up that never consulted the stub would pass and prove nothing about
  // waiting.
  EXPECT_TRUE(std::filesystem::exists(asked)) << "the set-up never asked lpstat";
}

// --- The printer's name reaches the system as a name -------------------------------------------

class InDirectory {
 public:
  // Enters `dir` for the life of the object. The tests declare it after their TempDir, so it is
  // destroyed first and the process has left the directory before the TempDir goes.
  explicit InDirectory(const std::string& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(PrinterName, ShellMetacharactersAreAPlainFileNameAndNothingRuns) {
  const std::string card = "\n==\ncard\n";
  for (const char* name : {"out; touch pwned", "$(touch pwned)", "`touch pwned`", "out | touch pwned",
                           "out && touch pwned #", "'\"; touch pwned"}) {
    // A fresh directory for each name, and the process moves into it: the names are relative, so
    // both the card's file and a `pwned` made by a shell would appear here.
    TempDir dir;
    InDirectory in(dir.path());
    ASSERT_EQ(::setenv("VELK_PRINTER", name, 1), 0);
    std::string result = SystemPrinter::from_environment().print(card);
    ::unsetenv("VELK_PRINTER");
    EXPECT_EQ(result, "") << name;
    EXPECT_EQ(read_file(dir.path() + "/" + name), card) << name;
    EXPECT_FALSE(fs::exists(dir.path() + "/pwned")) << name << " ran a command";
  }
}

TEST(PrinterName, TheSpoolerClientIsStartedByItsPathWithFixedArguments) {
  TempDir dir;
  InDirectory in(dir.path());
  // A client whose directory name would run a command in a shell's hands.
  const std::string bin = dir.path() + "/bin; touch pwned";
  fs::create_directory(bin);
  const std::string lp = bin + "/lp";
  // The script writes to relative names, so its files land in the test's current directory, not
  // beside the script. Recording LPDEST shows that the queue's name travels unchanged in the
  // environment and not among the arguments.
  test::write_script(lp, "printf '%s|' \"$@\" > args\nprintf '%s' \"$LPDEST\" > dest\ncat > job\n");
  ASSERT_EQ(::setenv("LPDEST", "q; touch pwned", 1), 0);
  std::string result = SystemPrinter("", lp).print("card\n");
  ::unsetenv("LPDEST");
  EXPECT_EQ(result, "");
  EXPECT_EQ(read_file(dir.path() + "/args"), "-s|-o|raw|");
  EXPECT_EQ(read_file(dir.path() + "/dest"), "q; touch pwned");
  EXPECT_EQ(read_file(dir.path() + "/job"), "card\n");
  EXPECT_FALSE(fs::exists(dir.path() + "/pwned"));
}

}  // namespace
}  // namespace velk
