/*
 * Settles from the arguments and two terminal flags whether the full-screen program runs, or which
 * text and exit status end the process instead. decide_start only builds a Start and writes
 * nothing itself; for one whose run is false, deliver does the writing and gives the exit status.
 * Usage errors fill err and set status 2, while help and version fill out and leave status 0.
 */
#include "platform/cli.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fd_write.h"

namespace velk {
namespace {

constexpr int kUsageStatus = 2;
constexpr std::string_view kTryHelp = "Try 'velk --help' for more information.\n";

// An argument echoed in a message keeps the message on one line.
std::string shown(std::string_view arg) {
  std::string s(arg);
  // The cast matters where char is signed: bytes from 0x80 up would compare as negative and turn
  // into '?', spoiling UTF-8 text.
  for (char& ch : s)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
  return s;
}

Start usage_error(const std::string& what) {
  Start s;
  s.status = kUsageStatus;
  s.err = "velk: " + what + "\n" + std::string(kTryHelp);
  return s;
}

Start answer(std::string text) {
  Start s;
  s.out = std::move(text);
  return s;
}

enum class Long { kNone, kHelp, kVersion };

// GNU long options may be shortened to any prefix that names one option only.
Long long_option(std::string_view name) {
  // An empty name is a prefix of everything, so without this test "--=x" would ask for help.
  if (name.empty()) return Long::kNone;
  // The two names differ in their first letter, so one letter is enough: "h" is help, "ver" is
  // version. A third option sharing a first letter would need a test for ambiguity.
  if (std::string_view("help").starts_with(name)) return Long::kHelp;
  if (std::string_view("version").starts_with(name)) return Long::kVersion;
  return Long::kNone;
}

}  // namespace

Start decide_start(const std::vector<std::string_view>& args, bool stdin_tty, bool stdout_tty) {
  const std::string_view* stray = nullptr;
  bool options_done = false;
  // Taken by reference because stray keeps the address of an element of args beyond this turn of
  // the loop.
  for (const std::string_view& arg : args) {
    if (options_done || arg == "-" || !arg.starts_with('-')) {
      // Only the first stray is kept, and the loop goes on, so "velk foo --help" still prints the
      // help.
      if (!stray) stray = &arg;
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg.starts_with("--")) {
      std::string_view body = arg.substr(2);
      std::size_t eq = body.find('=');
      // Without '=' eq is npos and substr takes the whole body; "ver=1" is looked up as "ver" and
      // then refused below under its full name.
      Long which = long_option(body.substr(0, eq));
      if (which == Long::kNone) return usage_error("unrecognized option '" + shown(arg) + "'");
      const char* full = which == Long::kHelp ? "--help" : "--version";
      if (eq != std::string_view::npos)
        return usage_error(std::string("option '") + full + "' doesn't allow an argument");
      return answer(which == Long::kHelp ? help_text() : version_text());
    }
    // A lone "-" was taken as a stray above, so there is at least one character after the dash.
    return usage_error("invalid option -- '" + shown(arg.substr(1, 1)) + "'");
  }
  if (stray) return usage_error("unexpected argument '" + shown(*stray) + "'");

  // Checked last, so help, version and usage errors work through a pipe too.
  if (!stdin_tty || !stdout_tty) {
    Start s;
    s.status = kUsageStatus;
    const char* what = !stdin_tty && !stdout_tty ? "standard input and standard output are not terminals"
                       : !stdin_tty             ? "standard input is not a terminal"
                                                : "standard output is not a terminal";
    s.err = std::string("velk: ") + what + "\n";
    return s;
  }
  Start s;
  s.run = true;
  return s;
}

int deliver(const Start& s, int out_fd, int err_fd) {
  if (!write_all(out_fd, s.out)) {
    // The message is built before the next write, which could change errno.
    std::string why = std::string("velk: write error: ") + std::strerror(errno) + "\n";
    write_all(err_fd, s.err + why);
    return 1;
  }
  write_all(err_fd, s.err);
  return s.status;
}

// The exit statuses told here repeat kUsageStatus and deliver's 1, so they must change together.
std::string help_text() {
  return "Usage: velk [OPTION]\n"
         "Keep one golfer's handicap record: the last twenty rounds with their handicap\n"
         "differentials, the handicap index, the course handicap for any slope, and a\n"
         "handicap card on the screen and on paper. VELK is a full-screen program driven\n"
         "by function keys; run it without arguments in a terminal of at least 80 columns\n"
         "and 25 rows.\n"
         "\n"
         "      --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "\n"
         "Files, in the current directory:\n"
         "  scores    the last twenty rounds (a damaged one is first kept as scores.bak)\n"
         "  name.fil  the golfer's name\n"
         "\n"
         "The handicap card is appended to the device or file named by VELK_PRINTER;\n"
         "without it the card goes to 'lp -s -o raw', where LPDEST or PRINTER choose\n"
         "the queue.\n"
         "\n"
         "Exit status: 0 after quitting, 1 when the terminal cannot be used or output\n"
         "cannot be written, 2 for a wrong argument or when standard input or standard\n"
         "output is not a terminal.\n"
         "\n"
         "The keys and screens are described in velk(1).\n"
         "Report bugs to: <velk@example.invalid>\n";
}

std::string version_text() {
  // VELK_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
  return "velk " VELK_VERSION "\n"
         "Copyright (C) 2026 The VELK developers.\n"
         "License MIT: <https://opensource.org/licenses/MIT>. There is NO WARRANTY.\n";
}

}  // namespace velk
