/*
 * Tests the command line at two levels. The first tests call `decide_start` with argument lists
 * and made-up terminal states and inspect the Start it returns: run the screen, run a command, or
 * answer with a text and a status, which `deliver` then writes out. Others hold the help, the
 * README and the manual page to the commands, options and ranges the code defines. The last group
 * starts the real binary on a virtual terminal, with pipes on some of its standard streams, and
 * compares exit status, output and bytes drawn.
 */
#include "app/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/golfer_figures.h"
#include "model/fields.h"
#include "model/round_text.h"
#include "support/program.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

using test::VtermSession;

const std::string kTry = "Try 'velk --help' for more information.\n";

// Reads the version from the project line of CMakeLists.txt, so the version test follows a new
// number without an edit. A file that cannot be read leaves the text empty and gives "?", as does
// a project line of another form.
std::string project_version() {
  std::ifstream in(std::string(VELK_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  std::smatch m;
  // The match results hold iterators into this string, so it needs a name and has to outlive `m`;
  // a temporary from `ss.str()` would not do.
  std::string text = ss.str();
  if (!std::regex_search(text, m, std::regex(R"(project\(velk VERSION ([0-9.]+))"))) return "?";
  return m[1];
}

// Reads a file of the source tree whole. One that cannot be opened gives an empty string, so a
// search that expects to find text in it fails, while a search that expects none would pass.
std::string source_file(const char* name) {
  std::ifstream in(std::string(VELK_SOURCE_DIR) + "/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Splits at newlines and keeps blank lines inside the text. A final newline adds no empty entry:
// "a\nb" and "a\nb\n" both give two lines, so a caller that cares about the last newline must look
// at the text itself.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) out.push_back(line);
  return out;
}

// What the arguments alone ask for. `kRun` is the one answer that the terminals can still turn
// into a refusal.
enum class Answer { kRun, kHelp, kVersion, kError };

// An argument list with what it should lead to. For an error the expected text is
// `first_error_line` plus a pointer to help, which `help_of` picks: "export" gives 'velk export
// --help', and "" gives `kTry`.
struct ArgCase {
  std::vector<std::string_view> args;
  Answer answer;
  std::string first_error_line;  // for kError
  const char* help_of = "";      // the command whose help answers or is pointed to ("": the program's)
};

// Arguments are read from left to right and the first one that settles the answer wins: `--help
// --bogus` gives help, `--bogus --help` an error. Long options may be shortened, as in `--he`, but
// commands may not: `exp` is unknown. An error about a shortened option names it in full, so
// `--vers=` is reported as '--version'. Control characters in a quoted argument are shown as
// escapes such as \x0a, which keeps the message on one line.
const ArgCase kArgCases[] = {
    {{}, Answer::kRun, ""},
    {{"--"}, Answer::kRun, ""},
    {{"-C", "."}, Answer::kRun, ""},
    {{"--help"}, Answer::kHelp, ""},
    {{"--he"}, Answer::kHelp, ""},
    {{"--h"}, Answer::kHelp, ""},
    {{"--version"}, Answer::kVersion, ""},
    {{"--v"}, Answer::kVersion, ""},
    {{"--help", "--bogus"}, Answer::kHelp, ""},
    {{"--version", "--help"}, Answer::kVersion, ""},
    {{"-C", "dir", "--help"}, Answer::kHelp, ""},
    {{"export", "--help"}, Answer::kHelp, "", "export"},
    {{"report", "--slope=x", "--he"}, Answer::kHelp, "", "report"},
    {{"--x"}, Answer::kError, "velk: unrecognized option '--x'"},
    {{"--helpme"}, Answer::kError, "velk: unrecognized option '--helpme'"},
    {{"--x=1"}, Answer::kError, "velk: unrecognized option '--x=1'"},
    {{"--bogus", "--help"}, Answer::kError, "velk: unrecognized option '--bogus'"},
    {{"--help=yes"}, Answer::kError, "velk: option '--help' doesn't allow an argument"},
    {{"--vers="}, Answer::kError, "velk: option '--version' doesn't allow an argument"},
    {{"-h"}, Answer::kError, "velk: invalid option -- 'h'"},
    {{"-qx"}, Answer::kError, "velk: invalid option -- 'q'"},
    {{"-C"}, Answer::kError, "velk: option requires an argument -- 'C'"},
    {{"--dir"}, Answer::kError, "velk: option '--directory' requires an argument"},
    // The command word ends the program's own options; what follows is the command's.
    {{"scores", "--help"}, Answer::kError, "velk: unknown command 'scores'"},
    {{"x"}, Answer::kError, "velk: unknown command 'x'"},
    {{"-"}, Answer::kError, "velk: unknown command '-'"},
    {{""}, Answer::kError, "velk: unknown command ''"},
    {{"a", "b"}, Answer::kError, "velk: unknown command 'a'"},
    {{"--", "--help"}, Answer::kError, "velk: unknown command '--help'"},
    {{"Export"}, Answer::kError, "velk: unknown command 'Export'"},
    {{"exp"}, Answer::kError, "velk: unknown command 'exp'"},
    {{"two\nlines"}, Answer::kError, "velk: unknown command 'two\\x0alines'"},
    {{"--\x1b[2J"}, Answer::kError, "velk: unrecognized option '--\\x1b[2J'"},
    {{"export", "now"}, Answer::kError, "velk: unexpected argument 'now'", "export"},
    {{"export", "--slope=120"}, Answer::kError, "velk: unrecognized option '--slope=120'", "export"},
    {{"export", "--json=1"}, Answer::kError, "velk: option '--json' doesn't allow an argument", "export"},
    {{"export", "--version"}, Answer::kError, "velk: unrecognized option '--version'", "export"},
    {{"import"}, Answer::kError, "velk: import needs a FILE to read (- for standard input)", "import"},
    {{"import", "a.csv", "b.csv"}, Answer::kError, "velk: unexpected argument 'b.csv'", "import"},
    {{"import", "-x"}, Answer::kError, "velk: invalid option -- 'x'", "import"},
    {{"chart", "a.svg", "b.svg"}, Answer::kError, "velk: unexpected argument 'b.svg'", "chart"},
    {{"report", "--slope"}, Answer::kError, "velk: option '--slope' requires an argument", "report"},
    {{"report", "-C"}, Answer::kError, "velk: option requires an argument -- 'C'", "report"},
    {{"report", "120"}, Answer::kError, "velk: unexpected argument '120'", "report"},
    {{"import", "--help"}, Answer::kHelp, "", "import"},
    {{"chart", "--help", "x.svg"}, Answer::kHelp, "", "chart"},
    {{"club", "--help"}, Answer::kHelp, "", "club"},
    {{"club"}, Answer::kError, "velk: club needs the DIR of at least one golfer's record", "club"},
    {{"-C", "a", "club", "b"}, Answer::kError, "velk: club reads the folders it is given; -C does not apply", "club"},
    {{"club", "--slope=1", "a"}, Answer::kError, "velk: unrecognized option '--slope=1'", "club"},
};

// Brackets each argument, so that a failure message can tell an empty argument, "[]", from no
// arguments, and "[a b]" from "[a][b]".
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
            EXPECT_EQ(s.action, Action::kRun) << what;
            break;
          }
          // The full-screen program is refused in a pipe, drawing nothing.
          EXPECT_EQ(s.action, Action::kAnswer) << what;
          EXPECT_EQ(s.status, 2) << what;
          EXPECT_EQ(s.out, "") << what;
          EXPECT_EQ(s.err, "velk: standard input and standard output are not terminals\n") << what;
          break;
        case Answer::kHelp:
        case Answer::kVersion:
          EXPECT_EQ(s.action, Action::kAnswer) << what;
          EXPECT_EQ(s.status, 0) << what;
          EXPECT_EQ(s.out, c.answer == Answer::kVersion ? version_text()
                           : *c.help_of                 ? command_help_text(c.help_of)
                                                        : help_text())
              << what;
          EXPECT_EQ(s.err, "") << what;
          break;
        case Answer::kError:
          EXPECT_EQ(s.action, Action::kAnswer) << what;
          EXPECT_EQ(s.status, 2) << what;
          EXPECT_EQ(s.out, "") << what;
          EXPECT_EQ(s.err, c.first_error_line + "\n" +
                               (*c.help_of ? "Try 'velk " + std::string(c.help_of) + " --help' for more information.\n"
                                           : kTry))
              << what;
          break;
      }
    }
  }
}

// The command a Start runs, "" for none.
std::string_view command_of(const Start& s) { return s.action == Action::kCommand ? s.command->name : ""; }

// The value given to an option, none also where the command has no such option.
std::optional<std::string> given(const Start& s, const char* option) {
  // `values` holds optionals, so an entry without a value and a missing entry both come out as no
  // value. That lets one table compare slope, rating and par for every command, including those
  // without such options.
  auto it = s.values.find(option);
  return it == s.values.end() ? std::nullopt : it->second;
}

// The scorecard's forms: the operands add and tees take hang on their options and actions.
TEST(CommandLine, TheScorecardsFormsTakeTheirOperandsOrSayWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;  // the first line on standard error; empty: the command runs
  } cases[] = {
      {{"add", "--tee=Links/White", "2026-06-20", "4", "x"}, ""},
      {{"add", "--tee", "Links/White", "--nine=front", "--gender=f", "--type=home", "2026-06-20", "4"}, ""},
      {{"add", "--tee=Links/White", "2026-06-20"}, "velk: add --tee needs DATE HOLE..."},
      {{"add", "--tee=Links/White", "--holes=9", "2026-06-20", "4"},
       "velk: --holes does not go with --tee: the hole scores say how many holes were played"},
      {{"add", "--nine=front", "2026-06-20", "88", "71.3", "128"}, "velk: --nine goes with --tee"},
      {{"add", "--type=away", "2026-06-20", "88", "71.3", "128"}, ""},
      {{"add", "2026-06-20", "88", "71.3"}, "velk: add needs DATE SCORE RATING SLOPE"},
      {{"tees"}, ""},
      {{"tees", "--json", "--tees=club/tees.csv"}, ""},
      {{"tees", "import", "t.csv"}, ""},
      {{"tees", "import"}, "velk: tees import needs a FILE"},
      {{"tees", "remove", "Links", "White", "--gender=m"}, ""},
      {{"tees", "remove", "Links/White"}, "velk: tees remove needs COURSE TEE"},
      {{"tees", "card", "Links/White", "extra"}, "velk: unexpected argument 'extra'"},
      {{"tees", "--csv", "card", "Links/White"}, "velk: --csv and --json go with the list of tees alone"},
      {{"tees", "--gender=m"}, "velk: --gender goes with remove and card"},
      {{"tees", "show"}, "velk: unknown action 'show' (import, remove or card)"},
      {{"report", "--tees"}, ""},
      {{"report", "--tees=club/tees.csv", "--tee=Links/White"}, ""},
      {{"report", "--gender=f"}, "velk: --gender goes with --tee"},
  };
  for (const Case& c : cases) {
    const Start s = decide_start(c.args, false, false);
    const std::string what = joined(c.args);
    if (*c.error) {
      EXPECT_EQ(s.status, 2) << what;
      // Only the first line is compared; the pointer to help after it is checked with `kArgCases`.
      EXPECT_EQ(s.err.substr(0, s.err.find('\n')), c.error) << what;
    } else {
      EXPECT_EQ(s.action, Action::kCommand) << what << ": " << s.err;
    }
  }
  // --tees alone is "every tee"; with a value, the file.
  EXPECT_EQ(decide_start({"report", "--tees"}, false, false).value("tees"), "");
  // The three states have to stay distinct: no value means that the option was not given, an empty
  // string that it stood alone, and anything else is the file named.
  EXPECT_EQ(decide_start({"report", "--tees=t.csv"}, false, false).value("tees"), "t.csv");
  EXPECT_EQ(decide_start({"report"}, false, false).value("tees"), std::nullopt);
}

// Covers the accepted forms. A repeated setting takes the last value: `--j --csv` gives CSV, and
// `-C one export --directory two` gives "two". A word taken as the value of `-C` is not read as
// the command, so `-C export export` runs export in the directory "export". Values stay text at
// this stage: `--slope oops` comes through unjudged.
TEST(CommandLine, CommandsAndTheirOptions) {
  struct Case {
    std::vector<std::string_view> args;
    const char* command;
    std::string dir;
    std::vector<std::string> operands;
    std::optional<Format> format;
    std::optional<std::string> slope, rating, par;
  };
  const std::optional<std::string> none;
  const Case cases[] = {
      {{"export"}, "export", ".", {}, std::nullopt, none, none, none},
      {{"export", "--json"}, "export", ".", {}, Format::kJson, none, none, none},
      {{"export", "--j", "--csv"}, "export", ".", {}, Format::kCsv, none, none, none},
      {{"-C", "rec", "export", "--js"}, "export", "rec", {}, Format::kJson, none, none, none},
      {{"-Crec", "export"}, "export", "rec", {}, std::nullopt, none, none, none},
      {{"--directory=rec", "export"}, "export", "rec", {}, std::nullopt, none, none, none},
      {{"--dir", "a b", "export"}, "export", "a b", {}, std::nullopt, none, none, none},
      {{"export", "-C", "rec"}, "export", "rec", {}, std::nullopt, none, none, none},
      {{"-C", "one", "export", "--directory", "two"}, "export", "two", {}, std::nullopt, none, none, none},
      {{"-C", "export", "export"}, "export", "export", {}, std::nullopt, none, none, none},
      {{"import", "-"}, "import", ".", {"-"}, std::nullopt, none, none, none},
      {{"import", "--", "--odd.csv"}, "import", ".", {"--odd.csv"}, std::nullopt, none, none, none},
      {{"import", "r.csv", "-C", "rec"}, "import", "rec", {"r.csv"}, std::nullopt, none, none, none},
      {{"chart", "t.svg"}, "chart", ".", {"t.svg"}, std::nullopt, none, none, none},
      {{"chart"}, "chart", ".", {}, std::nullopt, none, none, none},
      {{"report"}, "report", ".", {}, std::nullopt, none, none, none},
      {{"report", "--slope=125"}, "report", ".", {}, std::nullopt, "125", none, none},
      {{"report", "--s", "125", "--r=71.3", "--p", "72"}, "report", ".", {}, std::nullopt, "125", "71.3", "72"},
      // The values are the report's to judge.
      {{"report", "--slope", "oops"}, "report", ".", {}, std::nullopt, "oops", none, none},
      {{"report", "--json", "--slope=113"}, "report", ".", {}, Format::kJson, "113", none, none},
      {{"club", "a", "b"}, "club", ".", {"a", "b"}, std::nullopt, none, none, none},
      {{"club", "--csv", "a"}, "club", ".", {"a"}, Format::kCsv, none, none, none},
  };
  for (const Case& c : cases) {
    // No command needs a terminal.
    for (bool ttys : {true, false}) {
      Start s = decide_start(c.args, ttys, ttys);
      std::string what = joined(c.args);
      // The error text is added to the message because a case refused by mistake carries its
      // reason in `err`.
      EXPECT_EQ(command_of(s), c.command) << what << s.err;
      EXPECT_EQ(s.dir, c.dir) << what;
      EXPECT_EQ(s.operands, c.operands) << what;
      EXPECT_EQ(s.format, c.format) << what;
      EXPECT_EQ(given(s, "slope"), c.slope) << what;
      EXPECT_EQ(given(s, "rating"), c.rating) << what;
      EXPECT_EQ(given(s, "par"), c.par) << what;
      EXPECT_EQ(s.out + s.err, "") << what;
    }
  }
}

TEST(CommandLine, TheReportTakesTheHolesOfItsCourse) {
  Start s = decide_start({"report", "--slope=121", "--rating=35.3", "--par=36", "--holes=9", "--json"}, false, false);
  EXPECT_EQ(command_of(s), "report") << s.err;
  EXPECT_EQ(s.value("holes"), "9");
  EXPECT_EQ(s.format, Format::kJson);
}

// An explicit `-C .` names the same directory as the default, and only `dir_given` tells the two
// apart.
TEST(CommandLine, TheDirectoryAlsoServesTheFullScreenProgram) {
  Start s = decide_start({"-C", "/some/record"}, true, true);
  EXPECT_EQ(s.action, Action::kRun);
  EXPECT_EQ(s.dir, "/some/record");
  EXPECT_TRUE(s.dir_given);
  EXPECT_EQ(decide_start({}, true, true).dir, ".");
  EXPECT_FALSE(decide_start({}, true, true).dir_given);
  EXPECT_TRUE(decide_start({"export", "-C", "."}, true, true).dir_given);
}

// The message names the stream that is not a terminal, so all three failing combinations are
// needed. Each is tried with three argument lists that ask for the screen: `--` and `-C .` must
// change nothing.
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
    for (std::vector<std::string_view> args : {std::vector<std::string_view>{}, {"--"}, {"-C", "."}}) {
      Start s = decide_start(args, c.in, c.out);
      EXPECT_EQ(s.action, Action::kAnswer) << c.err;
      EXPECT_EQ(s.status, 2) << c.err;
      EXPECT_EQ(s.out, "") << c.err;
      EXPECT_EQ(s.err, c.err);
    }
  }
}

TEST(CommandLine, HelpFollowsTheGnuLayout) {
  std::vector<std::string> lines = lines_of(help_text());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Usage: velk [-C DIR] [COMMAND [OPTION]... [FILE]]");
  // `lines_of` gives the same lines with or without a final newline, so this is checked on the
  // text itself.
  EXPECT_TRUE(help_text().ends_with("\n"));
  for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
  // Looks for a line that starts with the given text, not for the text anywhere, so an entry also
  // has to stand at the right indent.
  auto has = [&](const std::string& line) {
    for (const std::string& l : lines)
      if (l.starts_with(line)) return true;
    return false;
  };
  EXPECT_TRUE(has("  -C, --directory=DIR  "));
  EXPECT_TRUE(has("      --help           display this help and exit"));
  EXPECT_TRUE(has("      --version        output version information and exit"));
  EXPECT_TRUE(has("  export [--csv|--json]  "));
  EXPECT_TRUE(has("  import FILE  "));
  EXPECT_TRUE(has("  report [--slope=N [--rating=R --par=P [--holes=9]]]"));
  EXPECT_TRUE(has("  chart [FILE.svg]  "));
  EXPECT_TRUE(has("  scores "));
  EXPECT_TRUE(has("  name.fil "));
  EXPECT_NE(help_text().find("VELK_PRINTER"), std::string::npos);
  // There is no address that takes bug reports.
  EXPECT_EQ(help_text().find("Report bugs"), std::string::npos);
  EXPECT_EQ(help_text().find('@'), std::string::npos);
}

// Walks the command table, so a command or option added there fails this test until the manual
// page, the README and the help all mention it.
TEST(CommandLine, TheManualAndTheReadmeDescribeEveryCommandAndOption) {
  const std::string page = source_file("docs/velk.1"), readme = source_file("README.md");
  EXPECT_NE(page.find("\n.SH COMMANDS\n"), std::string::npos);
  for (const Command& c : commands()) {
    const std::string word(c.name);
    EXPECT_NE(page.find(".B " + word), std::string::npos) << word;
    EXPECT_NE(readme.find("velk " + word), std::string::npos) << word;
    EXPECT_NE(help_text().find("  " + word + " "), std::string::npos) << word;
    std::vector<std::string> options = {"directory"};
    for (const CommandOption& o : c.own_options()) options.emplace_back(o.name);
    for (const std::string& option : options) {
      // The manual page writes a hyphen as `\-`, so `--slope` has to be sought as `\-\-slope`; the
      // README and the help have plain hyphens.
      EXPECT_NE(page.find("\\-\\-" + option), std::string::npos) << word << " --" << option;
      EXPECT_NE(readme.find("--" + option), std::string::npos) << word << " --" << option;
      EXPECT_NE(help_text().find("--" + option), std::string::npos) << word << " --" << option;
    }
  }
  // No address takes bug reports, so none is given.
  EXPECT_EQ(page.find("REPORTING BUGS"), std::string::npos);
  EXPECT_EQ(page.find("example.invalid"), std::string::npos);
}

TEST(CommandLine, EachCommandHasItsOwnHelp) {
  const std::string page = source_file("docs/velk.1"), readme = source_file("README.md");
  for (std::string_view word : command_words()) {
    const std::string help = command_help_text(word);
    // Names the command in each failure below, since most of the checks do not say which one they
    // were on.
    SCOPED_TRACE(std::string(word));
    std::vector<std::string> lines = lines_of(help);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("Usage: velk ")) << lines[0];
    EXPECT_NE(lines[0].find(std::string(" ") + std::string(word)), std::string::npos) << lines[0];
    for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
    EXPECT_NE(help.find("      --help           display this help and exit"), std::string::npos);
    EXPECT_NE(help.find("\nExit status: 0 "), std::string::npos);
    EXPECT_NE(help_text().find("  " + std::string(word) + " "), std::string::npos) << "the overview lists it";
  }
  for (const Command& c : commands()) {
    if (c.least_operands > 0) {
      EXPECT_FALSE(c.operands_needed.empty()) << c.name << " names what it lacks";
    }
  }
}

// The words of a text, whatever its line breaks; with `page`, the manual page's "\-" as "-".
std::string flat(std::string t, bool page = false) {
  // A line break becomes a space and a run of spaces shrinks to one, so a phrase is found wherever
  // the text happens to be wrapped. With `page`, "at\n  most 0\-5" comes out as "at most 0-5". A
  // leading space stays, and tabs are left as they are.
  std::string out;
  for (std::size_t k = 0; k < t.size(); ++k) {
    const char ch = t[k] == '\n' ? ' ' : t[k];
    // Drops the backslash alone; the hyphen is added on the next pass. A backslash before anything
    // else, or at the end of the text, is kept.
    if (page && ch == '\\' && k + 1 < t.size() && t[k + 1] == '-') continue;
    if (!(ch == ' ' && !out.empty() && out.back() == ' ')) out += ch;
  }
  return out;
}

std::string from_to(int least, int most) { return std::to_string(least) + " to " + std::to_string(most); }
// The bounds are whole tenths, so 713 becomes "71.3" and 350 becomes "35.0". Both must be zero or
// more, since the remainder of a negative number would bring a second minus sign: -15 would give
// "-1.-5".
std::string tenths_from_to(int least, int most) {
  auto tenths = [](int t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); };
  return tenths(least) + " to " + tenths(most);
}

// The ranges a value must lie in, as the constants the values are checked against give them.
const std::map<std::string, std::string>& ranges_of_the_code() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The keys have to match the names `value_ranges` uses, because the next test compares the two
  // maps whole.
  static const std::map<std::string, std::string> ranges = {
      {"dates", std::to_string(kFirstYear) + "-01-01 to " + std::to_string(kLastYear) + "-12-31"},
      {"holes", std::to_string(kFullRoundHoles) + " or " + std::to_string(kNineHoles)},
      {"score", from_to(kLeastScore, kMostScore)},
      {"least_nine_hole_score", std::to_string(kLeastNineHoleScore)},
      {"rating", tenths_from_to(kLeastRatingTenths, kMostRatingTenths)},
      {"nine_hole_rating", tenths_from_to(kLeastNineHoleRatingTenths, kMostNineHoleRatingTenths)},
      {"slope", from_to(kLeastSlope, kMostSlope)},
      {"par", from_to(kLeastPar, kMostPar)},
      {"nine_hole_par", from_to(kLeastNineHolePar, kMostNineHolePar)},
      {"pcc", from_to(kLeastPcc, kMostPcc)},
      {"hole_score", from_to(kLeastHoleScore, kMostHoleScore)},
  };
  return ranges;
}

TEST(CommandLine, TheHelpSaysTheRangesTheCodeChecks) {
  // Comparing whole maps catches a range missing on either side as well as a differing text.
  // `emplace` keeps the first text if a name should come twice.
  std::map<std::string, std::string> said;
  for (const auto& [name, text] : value_ranges()) said.emplace(name, text);
  EXPECT_EQ(said, ranges_of_the_code());
}

// A range changed in the code and not in the README or the manual page fails here.
TEST(CommandLine, TheHelpTheReadmeAndTheManualSayTheRangesAlike) {
  const std::map<std::string, std::string>& r = ranges_of_the_code();
  // The manual page is also stripped of its hyphen escapes, because the date ranges contain
  // hyphens that the page may write as `\-`.
  const std::string page = flat(source_file("docs/velk.1"), true), readme = flat(source_file("README.md"));
  struct Said {
    const char* command;
    std::string help, readme = {}, page = {};  // empty: as the help says it
  };
  // `at` throws on an unknown key, so a misspelt range name fails the test instead of quietly
  // searching for a phrase with no numbers in it.
  const Said ranges[] = {
      {"report", "a whole number from " + r.at("slope")},
      {"report", r.at("rating") + " with at most one decimal"},
      {"report", "a whole number from " + r.at("par")},
      {"report", r.at("nine_hole_rating") + " and a par from " + r.at("nine_hole_par"),
       r.at("nine_hole_rating") + " with at most one decimal and its par a whole number from " + r.at("nine_hole_par"),
       r.at("nine_hole_rating") + " with at most one decimal and the par a whole number from " + r.at("nine_hole_par")},
      {"import", r.at("dates")},
      {"import", r.at("holes")},
      {"import", "a whole number from " + r.at("score")},
      {"import", "for nine holes, from " + r.at("least_nine_hole_score"),
       "for nine holes, a whole number from " + r.at("least_nine_hole_score")},
      {"import",
       r.at("rating") + " with at most one decimal; for nine holes, " + r.at("nine_hole_rating"),
       {},
       r.at("rating") + " with at most one decimal (for nine holes, " + r.at("nine_hole_rating") + ")"},
      {"import", "a whole number from " + r.at("slope")},
      {"import", "a whole number from " + r.at("pcc")},
      {"add", r.at("dates")},
      {"add", "a whole number from " + r.at("score")},
      {"add", "a whole number from " + r.at("pcc")},
      {"add", "a whole number from " + r.at("hole_score")},
  };
  for (const Said& s : ranges) {
    const std::string& in_readme = s.readme.empty() ? s.help : s.readme;
    const std::string& in_page = s.page.empty() ? s.help : s.page;
    // The help is searched command by command, but the README and the manual page as a whole, so a
    // phrase there counts wherever it stands.
    EXPECT_NE(flat(command_help_text(s.command)).find(s.help), std::string::npos) << s.command << ": " << s.help;
    EXPECT_NE(readme.find(in_readme), std::string::npos) << "README: " << in_readme;
    EXPECT_NE(page.find(in_page), std::string::npos) << "velk.1: " << in_page;
  }
}

TEST(CommandLine, TheHelpTheReadmeAndTheManualCiteTheRulesOfTheScorecard) {
  const std::string help = flat(command_help_text("add")), readme = flat(source_file("README.md")),
                    page = flat(source_file("docs/velk.1"), true);
  for (const char* rule :
       {"Rule 3.1", "Rule 6.1", "Rule 6.1b", "Appendix E", "Appendix B", "par + 5", "net double bogey"}) {
    EXPECT_NE(help.find(rule), std::string::npos) << "add --help: " << rule;
    EXPECT_NE(readme.find(rule), std::string::npos) << "README: " << rule;
    EXPECT_NE(page.find(rule), std::string::npos) << "velk.1: " << rule;
  }
}

TEST(CommandLine, TheHelpTheReadmeAndTheManualCiteTheRulesTheWhsIndexFollows) {
  // The page keeps its hyphen escapes here, which makes no difference as none of the phrases
  // sought contains a hyphen.
  const std::string help = flat(command_help_text("report")), readme = flat(source_file("README.md")),
                    page = flat(source_file("docs/velk.1"));
  for (const char* rule : {"Rules 5.1a and 5.6", "Rule 5.1b", "Rule 5.2", "Rules 5.3 and 5.4", "Rule 5.9",
                           "Rule 5.7, Interpretations 5.7/1 and 5.7/2", "Rule 5.8", "Rule 6.1a", "Rule 6.1b",
                           "USGA's linear", "54 holes"}) {
    // The help cites Rules 5.1a and 5.6 together, while the README and the manual page word that
    // entry differently, so the two checks below swap the phrase.
    EXPECT_NE(help.find(rule), std::string::npos) << "report --help: " << rule;
    // `rule` is a `const char*`, so the other side has to be a std::string: comparing two literals
    // with == would compare addresses, not characters.
    EXPECT_NE(readme.find(rule == std::string("Rules 5.1a and 5.6") ? "Rule 5.1a, the pcc by Rule 5.6" : rule),
              std::string::npos)
        << "README: " << rule;
    EXPECT_NE(page.find(rule == std::string("Rules 5.1a and 5.6") ? "Rule 5.1a, the pcc by Rule 5.6" : rule),
              std::string::npos)
        << "velk.1: " << rule;
  }
  for (const char* word : {"history", "add"})
    EXPECT_NE(flat(command_help_text(word)).find("Rule 5.1b"), std::string::npos) << word;
}

// The first line must carry the version that CMakeLists.txt declares, which ties the built program
// to the project file. The size is asserted before `lines[0]` is read, because that access would
// be invalid on an empty list.
TEST(CommandLine, VersionNamesTheProjectVersionAndLicence) {
  std::vector<std::string> lines = lines_of(version_text());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "velk " + project_version());
  EXPECT_NE(version_text().find("2026 The VELK developers"), std::string::npos);
  EXPECT_NE(version_text().find("MIT"), std::string::npos);
}

// Reads what is left in a pipe whose writers have all gone.
std::string drain(int fd) {
  // Reads until end of file, which comes only when no process holds the write end any more. The
  // caller must therefore close its own copy first, or this waits for ever. A read interrupted by
  // a signal is tried again; any other error ends the loop and returns what has come in so far.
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

// Owns both ends of a pipe. An end that is not open is -1, also when `pipe2` fails, and is not
// closed. Close-on-exec keeps the originals out of a program started by exec; only the copies made
// with `dup2` reach it.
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
  // Sets `w` to -1 so that the destructor, which also calls this, does not close a number that may
  // belong to another file by then.
  void close_write() {
    if (w >= 0) ::close(w);
    w = -1;
  }
};

// `deliver` returns the exit status: 0 for help, 2 for an argument error, 1 when the write fails.
// Each text is written in full before the test starts to read, so it has to fit in the pipe's
// buffer.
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
  // Every write to /dev/full fails with ENOSPC, as on a full disk. The message then goes to
  // standard error and the status becomes 1, though the same Start gave 0 above. Where the device
  // is missing, the checks above have already run and only this last part is left out.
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
  // Zero shows that the program drew nothing: a screen erased again before the exit would still
  // count here, though it might leave no mark in `screen`.
  std::size_t drawn = 0;  // bytes that reached the terminal
  std::string screen;
};

// `TERM` is set here so that the result does not depend on the terminal the tests are started
// from.
VtermSession::Options on_terminal(const std::string& dir) {
  VtermSession::Options o;
  o.dir = dir;
  o.set_env = {"TERM=xterm"};
  return o;
}

// Runs the binary in a temporary directory and waits for it to end; no value means that it kept
// running. Standard error goes to a pipe in every run, while standard input and output stay on the
// terminal unless the flags move them. The pipes are read only after the exit, so the output has
// to fit in their buffers.
std::optional<Outcome> run_velk(std::vector<std::string> args, bool stdin_null, bool stdout_pipe) {
  test::TempDir dir;
  Pipe out, err;
  args.insert(args.begin(), VELK_BINARY);
  // Runs in the child, where `execv` replaces it with the program. 126 marks a failed redirection
  // and 127 a failed exec; both differ from the statuses the tests expect, so neither can pass for
  // an answer of the program.
  auto body = [&]() -> int {
    if (stdin_null) {
      int null = ::open("/dev/null", O_RDONLY);
      // The copy made by `dup2` does not inherit close-on-exec, so it stays open across `execv`
      // while `null` itself is closed.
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
  // The parent gives up its write ends once the child has its own; otherwise `drain` below would
  // not see the end of the pipes.
  out.close_write();
  err.close_write();
  std::optional<VtermSession::Exit> e = s.wait_exit();
  if (!e) return std::nullopt;
  return Outcome{*e, drain(out.r), drain(err.r), s.bytes_received(), s.text()};
}

// Repeats the refusals of `decide_start` with real descriptors, which also shows that the program
// looks at the right ones. `drawn` must be 0, so the decision has to come before the terminal is
// set up.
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

// Standard output is a pipe in every run so that its text can be read. The last case names a
// directory that does not exist and still gets help, so `--help` must be answered before the
// directory is needed.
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
      {{"scores"}, 2, "", "velk: unknown command 'scores'\n" + kTry},
      {{"-C", "/nonexistent/velk", "--help"}, 0, help_text(), ""},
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
  // The temporary stream is closed at the end of the statement, so the name is in the file before
  // the program starts.
  std::ofstream(dir.path() + "/name.fil") << "Pat Golfer\n";
  VtermSession s({VELK_BINARY}, on_terminal(dir.path()));
  ASSERT_TRUE(s.wait_for_text("M  E  N  U")) << s.text();
  // Escape followed by a letter is how a terminal commonly sends Alt with that key. It is sent
  // only after the menu has appeared, so the test covers a program that has drawn its screen and
  // then quits.
  s.send("\033q");
  std::optional<VtermSession::Exit> e = s.wait_exit();
  ASSERT_TRUE(e) << "still running after Alt-Q\n" << s.text();
  EXPECT_TRUE(e->exited && e->code == 0) << test::describe(*e);
  EXPECT_NE(s.text().find("END OF VELK"), std::string::npos) << s.text();
}

// The program starts in `cwd` while the record lies elsewhere. The name on the menu shows that
// `record` was read, and the checks at the end that neither file was created in `cwd`.
TEST(VelkBinary, RunsOnTheRecordInTheDirectoryGiven) {
  test::TempDir cwd, record;
  std::ofstream(record.path() + "/name.fil") << "Pat Golfer\n";
  VtermSession s({VELK_BINARY, "-C", record.path()}, on_terminal(cwd.path()));
  ASSERT_TRUE(s.wait_for_text("M  E  N  U")) << s.text();
  EXPECT_NE(s.text().find("Pat Golfer"), std::string::npos) << s.text();
  s.send("\033q");
  std::optional<VtermSession::Exit> e = s.wait_exit();
  ASSERT_TRUE(e) << s.text();
  EXPECT_TRUE(e->exited && e->code == 0) << test::describe(*e);
  // The first load made the record's "scores" there, and nothing where the program started.
  EXPECT_TRUE(std::ifstream(record.path() + "/scores").good());
  EXPECT_FALSE(std::ifstream(cwd.path() + "/scores").good());
  EXPECT_FALSE(std::ifstream(cwd.path() + "/name.fil").good());
}

// Both standard input and output stay on the terminal, so the refusal can come only from the
// directory. The status is 2, the same as for wrong arguments.
TEST(VelkBinary, AnUnusableDirectoryIsRefusedBeforeTheTerminalIsTouched) {
  std::optional<Outcome> o = run_velk({"-C", "/nonexistent/velk"}, false, false);
  ASSERT_TRUE(o) << "the program kept running";
  EXPECT_TRUE(o->exit.exited && o->exit.code == 2) << test::describe(o->exit);
  EXPECT_EQ(o->err, "velk: cannot use the directory '/nonexistent/velk': No such file or directory\n");
  EXPECT_EQ(o->drawn, 0u) << o->screen;
}

}  // namespace
}  // namespace velk
