#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velk {

// What the command line asks for, decided before anything touches the terminal.
struct Start {
  bool run = false;  // go on to the full-screen program; the rest is unused then
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The program takes --help and --version (or an unambiguous abbreviation of either) and
// otherwise no arguments. Options are taken in order and the first that decides wins; an
// argument that is not an option is refused only once no option decided. Without arguments
// the program runs only when standard input and standard output are both terminals.
Start decide_start(const std::vector<std::string_view>& args, bool stdin_tty, bool stdout_tty);

// Writes `out` and `err` of a start that does not run to these descriptors and returns the
// exit status: `status`, or 1 with a message on `err_fd` when `out` could not be written.
int deliver(const Start& s, int out_fd, int err_fd);

std::string help_text();
std::string version_text();

}  // namespace velk
