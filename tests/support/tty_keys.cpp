/*
 * Turns a key script into the bytes a terminal's keyboard would send. read_key_script() splits the
 * script into pieces; text and single bytes are passed on, while named keys are looked up in a
 * table with one column for each terminal.
 */
#include "support/tty_keys.h"

#include <array>
#include <stdexcept>

#include "console/keys.h"
#include "support/key_script.h"

namespace velk::test {
namespace {

// One key and what each of the two terminals sends for it.
struct Sent {
  int16_t key;
  std::string_view xterm;
  std::string_view linux_console;
};

// The Linux console keeps Alt with a function key for switching consoles, so Alt-F10 there is
// typed as Escape then F10.
constexpr std::array<Sent, 16> kKeys = {{
    {kF1, "\033OP", "\033[[A"},
    {kF2, "\033OQ", "\033[[B"},
    {kF3, "\033OR", "\033[[C"},
    {kF4, "\033OS", "\033[[D"},
    {kF5, "\033[15~", "\033[[E"},
    {kF6, "\033[17~", "\033[17~"},
    {kF7, "\033[18~", "\033[18~"},
    {kF8, "\033[19~", "\033[19~"},
    {kF9, "\033[20~", "\033[20~"},
    {kF10, "\033[21~", "\033[21~"},
    {kPgUp, "\033[5~", "\033[5~"},
    {kPgDn, "\033[6~", "\033[6~"},
    {kAltQ, "\033q", "\033q"},
    {kAltF10, "\033[21;3~", "\033\033[21~"},
    {kEnter, "\r", "\r"},
    {kBackspace, "\x7f", "\x7f"},
}};

}  // namespace

const char* term_name(Term t) { return t == Term::kXterm ? "xterm-256color" : "linux"; }

std::string tty_keys(std::string_view script, Term t) {
  std::string error;
  const std::vector<KeyScriptPiece> pieces = read_key_script(script, &error);
  if (!error.empty()) throw std::invalid_argument(error);
  std::string out;
  for (const KeyScriptPiece& piece : pieces) {
    if (piece.kind == KeyScriptPiece::Kind::kText) {
      // The Enter key sends a carriage return, so a line feed in the script's text becomes one.
      for (char ch : piece.text) out += ch == '\n' ? '\r' : ch;
    } else if (piece.kind == KeyScriptPiece::Kind::kByte) {
      // A byte given by number goes out as it is, even when it is a line feed.
      out += piece.text;
    } else {
      // A key with no entry in the table adds nothing.
      for (const Sent& s : kKeys)
        if (s.key == piece.key) out += t == Term::kXterm ? s.xterm : s.linux_console;
    }
  }
  return out;
}

}  // namespace velk::test
