#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_table.h"
#include "app/help.h"
#include "base/sink.h"

namespace velk {

// What the command line asks for.
enum class Action {
  kAnswer,   // nothing to run: `status`, `out` and `err` say it all (--help, a wrong argument)
  kRun,      // the full-screen program
  kCommand,  // `command`
};

// Decided before anything touches the terminal or a file. The Request is what the full-screen
// program (its directory) or the command is given.
struct Start : Request {
  Action action = Action::kAnswer;
  const Command* command = nullptr;  // with kCommand, the row of the command to run
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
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

// The command words, in the order the help lists them.
std::vector<std::string_view> command_words();
std::string version_text();

}  // namespace velk
