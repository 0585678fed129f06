/*
 * Translates a key script into the bytes that a terminal, xterm or the Linux console, would send.
 * Plain characters pass through, while a name in angle brackets is looked up in a table with one
 * column per terminal, then tried as a hexadecimal byte, and refused with an exception if neither
 * fits.
 */
#include "support/tty_keys.h"

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace velk::test {
namespace {

struct Sent {
  std::string_view name;
  std::string_view xterm;
  std::string_view linux_console;
};

// The Linux console keeps Alt with a function key for switching consoles, so Alt-F10 there is
// typed as Escape then F10.
constexpr std::array<Sent, 16> kKeys = {{
    {"F1", "\033OP", "\033[[A"},
    {"F2", "\033OQ", "\033[[B"},
    {"F3", "\033OR", "\033[[C"},
    {"F4", "\033OS", "\033[[D"},
    {"F5", "\033[15~", "\033[[E"},
    {"F6", "\033[17~", "\033[17~"},
    {"F7", "\033[18~", "\033[18~"},
    {"F8", "\033[19~", "\033[19~"},
    {"F9", "\033[20~", "\033[20~"},
    {"F10", "\033[21~", "\033[21~"},
    {"PgUp", "\033[5~", "\033[5~"},
    {"PgDn", "\033[6~", "\033[6~"},
    {"AltQ", "\033q", "\033q"},
    {"AltF10", "\033[21;3~", "\033\033[21~"},
    {"Enter", "\r", "\r"},
    {"Bksp", "\x7f", "\x7f"},
}};

}  // namespace

const char* term_name(Term t) { return t == Term::kXterm ? "xterm-256color" : "linux"; }

std::string tty_keys(std::string_view script, Term t) {
  std::string out;
  std::size_t k = 0;
  while (k < script.size()) {
    char ch = script[k];
    std::size_t close = ch == '<' ? script.find('>', k) : std::string_view::npos;
    // A '<' with no '>' after it is sent as itself. A line feed becomes the carriage return that
    // Enter sends.
    if (close == std::string_view::npos) {
      out += ch == '\n' ? '\r' : ch;
      ++k;
      continue;
    }
    // For "<F1>" at 0, `close` is 3 and the name is the two characters between.
    std::string_view name = script.substr(k + 1, close - k - 1);
    bool found = false;
    for (const Sent& s : kKeys) {
      if (s.name != name) continue;
      out += t == Term::kXterm ? s.xterm : s.linux_console;
      found = true;
    }
    // Any byte can be given as x and two digits: <x1b> sends 27, Escape.
    if (!found && name.size() == 3 && name[0] == 'x') {
      out += static_cast<char>(std::strtol(std::string(name.substr(1)).c_str(), nullptr, 16));
      found = true;
    }
    if (!found) throw std::invalid_argument("unknown key <" + std::string(name) + ">");
    k = close + 1;
  }
  return out;
}

}  // namespace velk::test
