/*
 * Splits a key script into text, raw byte and named key pieces in one pass from left to right.
 * Each round takes either a run of text up to the next "<" or one whole bracketed name.
 */
#include "support/key_script.h"

#include <array>
#include <cstdlib>

#include "console/keys.h"

namespace velk {
namespace {

struct Named {
  std::string_view name;
  int16_t key;
};

constexpr std::array<Named, 16> kNamed = {{
    {"F1", kF1},
    {"F2", kF2},
    {"F3", kF3},
    {"F4", kF4},
    {"F5", kF5},
    {"F6", kF6},
    {"F7", kF7},
    {"F8", kF8},
    {"F9", kF9},
    {"F10", kF10},
    {"PgUp", kPgUp},
    {"PgDn", kPgDn},
    {"AltQ", kAltQ},
    {"AltF10", kAltF10},
    {"Enter", kEnter},
    {"Bksp", kBackspace},
}};

bool is_hex(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }

}  // namespace

std::vector<KeyScriptPiece> read_key_script(std::string_view script, std::string* error) {
  std::vector<KeyScriptPiece> pieces;
  std::size_t k = 0;
  while (k < script.size()) {
    // A "<" with no ">" after it is plain text: "ab<c" gives the pieces "ab" and "<c".
    const std::size_t close = script[k] == '<' ? script.find('>', k) : std::string_view::npos;
    if (close == std::string_view::npos) {
      // The search starts one past k, so an unclosed "<" at k is taken into the text and the loop
      // always moves on.
      const std::size_t end = script.find('<', k + 1);
      const std::string_view text = script.substr(k, end == std::string_view::npos ? end : end - k);
      pieces.push_back({KeyScriptPiece::Kind::kText, std::string(text), 0});
      k += text.size();
      continue;
    }
    const std::string_view name = script.substr(k + 1, close - k - 1);
    k = close + 1;
    bool found = false;
    for (const Named& n : kNamed)
      if (n.name == name) {
        pieces.push_back({KeyScriptPiece::Kind::kKey, {}, n.key});
        found = true;
      }
    // "<x41>" gives the one byte 0x41. Exactly two hex digits are required, so "<x4>" is an
    // unknown name.
    if (!found && name.size() == 3 && name[0] == 'x' && is_hex(name[1]) && is_hex(name[2])) {
      const char byte = static_cast<char>(std::strtol(std::string(name.substr(1)).c_str(), nullptr, 16));
      pieces.push_back({KeyScriptPiece::Kind::kByte, std::string(1, byte), 0});
      found = true;
    }
    // Reading goes on after an unknown name, so with several of them the last is the one reported.
    if (!found && error) *error = "unknown key <" + std::string(name) + ">";
  }
  return pieces;
}

}  // namespace velk
