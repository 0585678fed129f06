// The commands as a user runs them: the real program, in pipes, with no terminal anywhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixtures.h"
#include "support/program.h"
#include "support/records.h"

namespace velk {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// What one run of the program left behind. The default status also stands for a run that never
// started because a pipe could not be made.
struct Ran {
  int status = -1;  // the exit status, or -1 when the program did not exit
  std::string out, err;
};

// Reads until end of file, which comes only when no process holds the write end any more. The
// caller must therefore close its own copy first, or the read waits for ever.
std::string drain(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    // A signal that interrupts the read loses no data, so the read is simply tried again; another
    // error ends the loop with what has been read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    s.append(buf, static_cast<std::size_t>(n));
  }
  return s;
}

// Gives a child its standard input, which it may never read: one that ends at once (a refused
// -C) has closed the pipe, and the SIGPIPE that the write then raises must not end the test.
// False only for a failure other than that.
bool feed(int fd, std::string_view bytes) {
  // SIGPIPE is blocked for this thread before the write, so that a closed pipe shows up as EPIPE
  // and a pending signal instead of ending the process.
  sigset_t pipe_only, old;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
  ssize_t n;
  // Only an interrupted write is repeated. A short write is not continued, and the size check at
  // the end reports it as a failure.
  while ((n = ::write(fd, bytes.data(), bytes.size())) < 0 && errno == EINTR) {
  }
  const bool closed = n < 0 && errno == EPIPE;
  if (closed) {
    const timespec now{0, 0};
    // The pending SIGPIPE has to be taken off before the old mask returns, or it would be
    // delivered at that moment. The zero timeout makes this a poll that does not wait when no
    // signal is pending.
    while (::sigtimedwait(&pipe_only, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return n == static_cast<ssize_t>(bytes.size()) || closed;
}

// Runs velk with `args` in `cwd`, `input` on its standard input; `out_path`, when given,
// takes its standard output instead of a pipe.
Ran velk(const std::vector<std::string>& args, const std::string& cwd, const std::string& input = "",
         const char* out_path = nullptr) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps the child from carrying spare pipe ends into the program. With a copy of
  // in[1] still open there, it would never see the end of its own standard input. The copies that
  // dup2 makes do not have the flag, so descriptors 0, 1 and 2 survive the exec.
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    // Opened before chdir, so a relative out_path is taken from the test's directory and not from
    // cwd. There is no O_CREAT: the file must exist already, or dup2 gets -1 and the child exits
    // with 126.
    int to = out_path ? ::open(out_path, O_WRONLY) : out[1];
    // _exit skips the exit handlers and stdio buffers that the child inherited from the test
    // process. 126 marks a failed set-up and 127 a failed exec, apart from the 0, 1 and 2 that the
    // tests expect of velk.
    if (::chdir(cwd.c_str()) != 0 || ::dup2(in[0], 0) < 0 || ::dup2(to, 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(126);
    std::vector<std::string> all = {VELK_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in `all`, which must not change or go away before execv.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Small enough for the pipe to take at once, so nothing waits on the other end.
  if (!input.empty() && !feed(in[1], input)) ADD_FAILURE() << "stdin: " << std::strerror(errno);
  ::close(in[1]);
  Ran r;
  // Reading comes before waitpid, because a child with more output than the pipe holds would block
  // in its write and never exit.
  r.out = drain(out[0]);
  r.err = drain(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  // A child ended by a signal has no exit status, so -1 stays and fails a comparison with any
  // expected status.
  if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
  return r;
}

TEST(VelkCommands, RunInPipesOnTheRecordOfAnotherDirectory) {
  TempDir cwd, history;
  write_file(history.path() + "/scores", test::sample_scores());
  Ran r = velk({"-C", history.path(), "export"}, cwd.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with("date,score,rating,slope,differential\r\n2026-10-11,88,71.3,128,14.74\r\n")) << r.out;
  // The long form of -C, this time after the command. The course handicap follows from the index:
  // 13.82 x 125 / 113 = 15.29, shown as 15.
  r = velk({"report", "--directory=" + history.path(), "--slope=125"}, cwd.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nClassic index: 13.82\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nClassic course handicap: 15\n"), std::string::npos) << r.out;
  EXPECT_TRUE(test::names_in(cwd.path()).empty()) << "the current directory was written to";
}

TEST(VelkCommands, AMissingOrUnusableDirectoryIsOneLineAndStatusTwo) {
  TempDir cwd;
  write_file(cwd.path() + "/plain", "x");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The cases cover a missing path, a plain file, an empty value, which is refused and not taken
  // as the current directory, and an option that stands after the command's operand.
  const Case cases[] = {
      {{"-C", cwd.path() + "/nowhere", "export"},
       "velk: cannot use the directory '" + cwd.path() + "/nowhere': No such file or directory\n"},
      {{"-C", "plain", "report"}, "velk: cannot use the directory 'plain': Not a directory\n"},
      {{"--directory=", "chart", "x.svg"}, "velk: cannot use the directory '': No such file or directory\n"},
      {{"import", "-", "-C", "nowhere"}, "velk: cannot use the directory 'nowhere': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    // Input is supplied in each case, though a refused run may end without reading it; feed()
    // accepts the closed pipe that results.
    Ran r = velk(c.args, cwd.path(), "date,score,rating,slope\n2024-06-20,88,71.3,128\n");
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // Neither the chart nor the import has left a file, and the missing directory has not been
  // created.
  EXPECT_EQ(test::names_in(cwd.path()), std::vector<std::string>{"plain"});
}

TEST(VelkCommands, ImportFromStandardInputThenExportGivesTheSameRows) {
  TempDir cwd, history;
  // The rows are already in the form export writes: newest first, CRLF line ends, and the
  // differential worked out, as in (88 - 71.3) x 113 / 128 = 14.74. That is why the text can be
  // compared byte for byte.
  const std::string csv =
      "date,score,rating,slope,differential\r\n"
      "2026-10-11,88,71.3,128,14.74\r\n"
      "2026-09-27,84,70.5,121,12.61\r\n";
  Ran r = velk({"-C", history.path(), "import", "-"}, cwd.path(), csv);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2 rounds imported, 0 already recorded\n");
  EXPECT_EQ(velk({"-C", history.path(), "export"}, cwd.path()).out, csv);
  // A bad row names standard input and its line, and stores nothing.
  const std::string before = read_file(history.path() + "/scores");
  r = velk({"-C", history.path(), "import", "-"}, cwd.path(),
           "date,score,rating,slope\n2026-10-12,88,71.3,128\nx,1,2,3\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "velk: standard input:3: the date 'x' is not a date from 1970-01-01 to 2099-12-31 (YYYY-MM-DD)\n");
  EXPECT_EQ(read_file(history.path() + "/scores"), before);
}

TEST(VelkCommands, AddRefusesWhatCannotHaveBeenPlayedAndImportSaysSo) {
  TempDir cwd;
  struct Case {
    std::vector<std::string> args;
    // Only the start is compared, because the first message goes on after "today, " with text that
    // is not fixed here.
    std::string err;  // the start of standard error
  } cases[] = {
      {{"add", "2099-12-31", "88", "71.3", "128"}, "velk: the date 2099-12-31 is after today, "},
      {{"add", "2023-02-29", "88", "71.3", "128"},
       "velk: the date 2023-02-29 is no calendar date (2023 has no 29 February)\n"},
      {{"add", "2024-01-01", "-5", "72.0", "113"}, "velk: the score '-5' is not a whole number from 18 to 32767\n"},
  };
  for (const Case& c : cases) {
    Ran r = velk(c.args, cwd.path());
    EXPECT_EQ(r.status, 1) << c.args[1] << r.err;
    EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
    // The first line feed must also be the last character, which rules out a second line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_TRUE(test::names_in(cwd.path()).empty()) << "nothing stored";
  }
  // The same future date that add refuses is only warned about here: the round is stored and the
  // status is 0.
  Ran r = velk({"import", "-"}, cwd.path(), "date,score,rating,slope\n2099-12-31,88,71.3,128\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.starts_with("velk: standard input:2: 2099-12-31 is after today, ")) << r.err;
  EXPECT_EQ(r.out, "1 round imported, 0 already recorded\n");
}

TEST(VelkCommands, FileNamesAreTakenFromTheCurrentDirectory) {
  TempDir cwd, history;
  write_file(history.path() + "/scores", test::sample_scores());
  write_file(cwd.path() + "/rounds.csv", "date,score,rating,slope\n2026-10-12,88,71.3,128\n");
  Ran r = velk({"-C", history.path(), "chart", "trend.svg"}, cwd.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(test::exists(cwd.path() + "/trend.svg"));
  EXPECT_FALSE(test::exists(history.path() + "/trend.svg"));
  r = velk({"-C", history.path(), "import", "rounds.csv"}, cwd.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The imported round is a day newer than the sample's newest, so it becomes the first line of
  // the record.
  EXPECT_TRUE(read_file(history.path() + "/scores").starts_with("2026 10 12 88  71.3  128 14.74\n"));
}

TEST(VelkCommands, AChartWithoutAFileGoesToStandardOutput) {
  TempDir cwd;
  write_file(cwd.path() + "/scores", test::sample_scores());
  // The file has to exist beforehand, since velk() opens out_path without creating it.
  write_file(cwd.path() + "/c.svg", "");
  // As the shell runs `velk chart > c.svg`.
  const std::string out = cwd.path() + "/c.svg";
  Ran r = velk({"chart"}, cwd.path(), "", out.c_str());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string svg = read_file(out);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ")) << svg.substr(0, 80);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  // A pipe and a regular file must get the same bytes, and "-" must mean the same as no file name.
  EXPECT_EQ(velk({"chart", "-"}, cwd.path()).out, svg);
}

TEST(VelkCommands, AnOutputThatCannotBeWritten) {
  // Opening /dev/full works but writing to it fails with ENOSPC, so the program starts normally
  // and meets the error only when it puts out its text.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir cwd;
  write_file(cwd.path() + "/scores", test::sample_scores());
  for (const std::vector<std::string>& args : {std::vector<std::string>{"export"},
                                               {"export", "--json"},
                                               {"report"},
                                               {"chart", "-"},
                                               {"chart"},
                                               {"history", "--json"},
                                               {"history", "--csv"},
                                               {"history"}}) {
    Ran r = velk(args, cwd.path(), "", "/dev/full");
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "velk: write error: No space left on device\n") << args[0];
  }
}

}  // namespace
}  // namespace velk
