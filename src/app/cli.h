#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/sink.h"
#include "commands/outcome.h"

namespace velk {

// What the command line asks for.
enum class Action {
  kAnswer,  // nothing to run: `status`, `out` and `err` say it all (--help, a wrong argument)
  kRun,     // the full-screen program
  kExport,
  kImport,
  kReport,
  kChart,
  kClub,
  kAdd,
  kHistory,
};

// Decided before anything touches the terminal or a file.
struct Start {
  Action action = Action::kAnswer;
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error

  std::string dir = ".";  // -C, --directory: where "scores" and "name.fil" are
  bool dir_given = false;
  std::optional<Format> format;  // --csv, --json (the last given counts); unset: the command's own
  std::string file;                    // import's FILE, chart's FILE.svg
  std::vector<std::string> operands;   // club's DIRs; add's DATE, SCORE, RATING and SLOPE
  std::optional<std::string> slope, rating, par;  // report's course, unchecked
  std::optional<std::string> holes;               // add's and report's, unchecked
  std::optional<std::string> pcc;                 // add's, unchecked
};

// The command line as getopt_long reads it: options before a command word (-C DIR, --help,
// --version), then the command and its own options. Long options may be shortened to any
// unambiguous prefix; "--" ends the options. After the command word, a dash before a digit ("-5")
// is a value, an operand or an option's, never a short option. --help and --version answer as soon as they are
// met: before a command word the program's own help, after it the command's. Without a command
// the full-screen program runs, and only when standard input and standard output are both
// terminals; the commands need no terminal.
Start decide_start(const std::vector<std::string_view>& args, bool stdin_tty, bool stdout_tty);

// Writes `out` and `err` to these descriptors and returns `status`, or 1 with a message on
// `err_fd` when `out` could not be written.
int deliver(int status, std::string_view out, std::string_view err, int out_fd, int err_fd);
// The same for what a command put into `out` as it went: flushes it first.
int deliver(int status, Sink& out, std::string_view err, int err_fd);
inline int deliver(const Start& s, int out_fd, int err_fd) { return deliver(s.status, s.out, s.err, out_fd, err_fd); }

// The program's own help, and each command's (empty for a word that is no command).
std::string help_text();
std::string command_help_text(std::string_view command);
// The command words, in the order the help lists them.
std::vector<std::string_view> command_words();
std::string version_text();

}  // namespace velk
