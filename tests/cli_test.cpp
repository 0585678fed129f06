#include "platform/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

using test::VtermSession;

const std::string kTry = "Try 'velk --help' for more information.\n";

std::string project_version() {
  std::ifstream in(std::string(VELK_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  std::smatch m;
  std::string text = ss.str();
  if (!std::regex_search(text, m, std::regex(R"(project\(velk VERSION ([0-9.]+))"))) return "?";
  return m[1];
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) out.push_back(line);
  return out;
}

enum class Answer { kRun, kHelp, kVersion, kError };

struct ArgCase {
  std::vector<std::string_view> args;
  Answer answer;
  std::string first_error_line;  // for kError
};

const ArgCase kArgCases[] = {
    {{}, Answer::kRun, ""},
    {{"--"}, Answer::kRun, ""},
    {{"--help"}, Answer::kHelp, ""},
    {{"--he"}, Answer::kHelp, ""},
    {{"--h"}, Answer::kHelp, ""},
    {{"--version"}, Answer::kVersion, ""},
    {{"--v"}, Answer::kVersion, ""},
    {{"--help", "--bogus"}, Answer::kHelp, ""},
    {{"--version", "--help"}, Answer::kVersion, ""},
    // Options count before plain arguments wherever they stand, as with getopt.
    {{"scores", "--help"}, Answer::kHelp, ""},
    {{"--x"}, Answer::kError, "velk: unrecognized option '--x'"},
    {{"--helpme"}, Answer::kError, "velk: unrecognized option '--helpme'"},
    {{"--x=1"}, Answer::kError, "velk: unrecognized option '--x=1'"},
    {{"--bogus", "--help"}, Answer::kError, "velk: unrecognized option '--bogus'"},
    {{"--help=yes"}, Answer::kError, "velk: option '--help' doesn't allow an argument"},
    {{"--vers="}, Answer::kError, "velk: option '--version' doesn't allow an argument"},
    {{"-h"}, Answer::kError, "velk: invalid option -- 'h'"},
    {{"-qx"}, Answer::kError, "velk: invalid option -- 'q'"},
    {{"x"}, Answer::kError, "velk: unexpected argument 'x'"},
    {{"-"}, Answer::kError, "velk: unexpected argument '-'"},
    {{""}, Answer::kError, "velk: unexpected argument ''"},
    {{"a", "b"}, Answer::kError, "velk: unexpected argument 'a'"},
    {{"--", "--help"}, Answer::kError, "velk: unexpected argument '--help'"},
    {{"two\nlines"}, Answer::kError, "velk: unexpected argument 'two?lines'"},
    {{"--\x1b[2J"}, Answer::kError, "velk: unrecognized option '--?[2J'"},
};

std::string joined(const std::vector<std::string_view>& args) {
  std::string s;
  for (auto a : args) s += "[" + std::string(a) + "]";
  return s;
}

TEST(CommandLine, EachArgumentListGetsItsAnswer) {
  for (const ArgCase& c : kArgCases) {
    // The answer to arguments never depends on where the output goes.
    for (bool ttys : {true, false}) {
      Start s = decide_start(c.args, ttys, ttys);
      std::string what = joined(c.args) + (ttys ? " on a terminal" : " in a pipe");
      switch (c.answer) {
        case Answer::kRun:
          if (ttys) {
            EXPECT_TRUE(s.run) << what;
          }
          break;
        case Answer::kHelp:
        case Answer::kVersion:
          EXPECT_FALSE(s.run) << what;
          EXPECT_EQ(s.status, 0) << what;
          EXPECT_EQ(s.out, c.answer == Answer::kHelp ? help_text() : version_text()) << what;
          EXPECT_EQ(s.err, "") << what;
          break;
        case Answer::kError:
          EXPECT_FALSE(s.run) << what;
          EXPECT_EQ(s.status, 2) << what;
          EXPECT_EQ(s.out, "") << what;
          EXPECT_EQ(s.err, c.first_error_line + "\n" + kTry) << what;
          break;
      }
    }
  }
}

TEST(CommandLine, RefusesToRunUnlessBothEndsAreTerminals) {
  struct Case {
    bool in, out;
    const char* err;
  };
  const Case cases[] = {
      {false, true, "velk: standard input is not a terminal\n"},
      {true, false, "velk: standard output is not a terminal\n"},
      {false, false, "velk: standard input and standard output are not terminals\n"},
  };
  for (const Case& c : cases) {
    for (std::vector<std::string_view> args : {std::vector<std::string_view>{}, {"--"}}) {
      Start s = decide_start(args, c.in, c.out);
      EXPECT_FALSE(s.run) << c.err;
      EXPECT_EQ(s.status, 2) << c.err;
      EXPECT_EQ(s.out, "") << c.err;
      EXPECT_EQ(s.err, c.err);
    }
  }
}

TEST(CommandLine, HelpFollowsTheGnuLayout) {
  std::vector<std::string> lines = lines_of(help_text());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Usage: velk [OPTION]");
  EXPECT_TRUE(help_text().ends_with("\n"));
  for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
  auto has = [&](const std::string& line) {
    for (const std::string& l : lines)
      if (l.starts_with(line)) return true;
    return false;
  };
  EXPECT_TRUE(has("      --help     display this help and exit"));
  EXPECT_TRUE(has("      --version  output version information and exit"));
  EXPECT_TRUE(has("  scores "));
  EXPECT_TRUE(has("  name.fil "));
  EXPECT_TRUE(has("Report bugs to: "));
  EXPECT_NE(help_text().find("VELK_PRINTER"), std::string::npos);
}

TEST(CommandLine, VersionNamesTheProjectVersionAndLicence) {
  std::vector<std::string> lines = lines_of(version_text());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "velk " + project_version());
  EXPECT_NE(version_text().find("2026 The VELK developers"), std::string::npos);
  EXPECT_NE(version_text().find("MIT"), std::string::npos);
}

// Reads what is left in a pipe whose writers have all gone.
std::string drain(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return out;
  }
}

struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) r = fds[0], w = fds[1];
  }
  ~Pipe() {
    if (r >= 0) ::close(r);
    close_write();
  }
  void close_write() {
    if (w >= 0) ::close(w);
    w = -1;
  }
};

TEST(CommandLine, DeliverWritesBothStreamsAndReportsAFailedWrite) {
  Start help = decide_start({"--help"}, true, true);
  {
    Pipe out, err;
    EXPECT_EQ(deliver(help, out.w, err.w), 0);
    out.close_write();
    err.close_write();
    EXPECT_EQ(drain(out.r), help_text());
    EXPECT_EQ(drain(err.r), "");
  }
  {
    Start bad = decide_start({"--x"}, true, true);
    Pipe out, err;
    EXPECT_EQ(deliver(bad, out.w, err.w), 2);
    out.close_write();
    err.close_write();
    EXPECT_EQ(drain(out.r), "");
    EXPECT_EQ(drain(err.r), bad.err);
  }
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  Pipe err;
  EXPECT_EQ(deliver(help, full, err.w), 1);
  ::close(full);
  err.close_write();
  EXPECT_EQ(drain(err.r), "velk: write error: No space left on device\n");
}

// The real program, started with a controlling terminal of its own (so that a screen it drew
// would show up there) and with some of its standard descriptors moved elsewhere.
struct Outcome {
  VtermSession::Exit exit;
  std::string out;  // what reached the stdout pipe, when stdout was one
  std::string err;
  std::size_t drawn = 0;  // bytes that reached the terminal
  std::string screen;
};

VtermSession::Options on_terminal(const std::string& dir) {
  VtermSession::Options o;
  o.dir = dir;
  o.set_env = {"TERM=xterm"};
  return o;
}

std::optional<Outcome> run_velk(std::vector<std::string> args, bool stdin_null, bool stdout_pipe) {
  test::TempDir dir;
  Pipe out, err;
  args.insert(args.begin(), VELK_BINARY);
  auto body = [&]() -> int {
    if (stdin_null) {
      int null = ::open("/dev/null", O_RDONLY);
      if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) return 126;
    }
    if (stdout_pipe && ::dup2(out.w, STDOUT_FILENO) < 0) return 126;
    if (::dup2(err.w, STDERR_FILENO) < 0) return 126;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    return 127;
  };
  VtermSession s(body, on_terminal(dir.path()));
  out.close_write();
  err.close_write();
  std::optional<VtermSession::Exit> e = s.wait_exit();
  if (!e) return std::nullopt;
  return Outcome{*e, drain(out.r), drain(err.r), s.bytes_received(), s.text()};
}

TEST(VelkBinary, RefusesToDrawUnlessBothEndsAreTerminals) {
  struct Case {
    bool stdin_null, stdout_pipe;
    const char* err;
  };
  const Case cases[] = {
      {true, true, "velk: standard input and standard output are not terminals\n"},
      {false, true, "velk: standard output is not a terminal\n"},
      {true, false, "velk: standard input is not a terminal\n"},
  };
  for (const Case& c : cases) {
    std::optional<Outcome> o = run_velk({}, c.stdin_null, c.stdout_pipe);
    ASSERT_TRUE(o) << c.err << "the program kept running";
    EXPECT_TRUE(o->exit.exited && o->exit.code == 2) << c.err << test::describe(o->exit);
    EXPECT_EQ(o->err, c.err);
    EXPECT_EQ(o->out, "") << c.err;
    EXPECT_EQ(o->drawn, 0u) << c.err << o->screen;
  }
}

TEST(VelkBinary, AnswersOptionsOnItsStandardStreams) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {{"--help"}, 0, help_text(), ""},
      {{"--version"}, 0, version_text(), ""},
      {{"--x"}, 2, "", "velk: unrecognized option '--x'\n" + kTry},
      {{"scores"}, 2, "", "velk: unexpected argument 'scores'\n" + kTry},
  };
  for (const Case& c : cases) {
    // In a pipe and on a terminal alike: options never need one.
    for (bool stdin_null : {true, false}) {
      std::optional<Outcome> o = run_velk(c.args, stdin_null, true);
      ASSERT_TRUE(o) << c.args[0] << " kept running";
      EXPECT_TRUE(o->exit.exited && o->exit.code == c.status) << c.args[0] << " " << test::describe(o->exit);
      EXPECT_EQ(o->out, c.out) << c.args[0];
      EXPECT_EQ(o->err, c.err) << c.args[0];
      EXPECT_EQ(o->drawn, 0u) << c.args[0];
    }
  }
}

// The refusals above must not be all the program can do.
TEST(VelkBinary, RunsAndQuitsOnATerminal) {
  test::TempDir dir;
  std::ofstream(dir.path() + "/name.fil") << "Pat Golfer\n";
  VtermSession s({VELK_BINARY}, on_terminal(dir.path()));
  ASSERT_TRUE(s.wait_for_text("M  E  N  U")) << s.text();
  s.send("\033q");
  std::optional<VtermSession::Exit> e = s.wait_exit();
  ASSERT_TRUE(e) << "still running after Alt-Q\n" << s.text();
  EXPECT_TRUE(e->exited && e->code == 0) << test::describe(*e);
  EXPECT_NE(s.text().find("END OF VELK"), std::string::npos) << s.text();
}

}  // namespace
}  // namespace velk
