/*
 * Turns a key script into keyboard bytes, which HeadlessBackend hands out one at a time until they
 * run out and read_byte() returns nullopt.
 */
#include "support/headless.h"

#include "console/cp437.h"
#include "console/keys.h"
#include "support/key_script.h"

namespace velk {

std::string key_bytes(std::string_view script, std::string* error) {
  std::string out;
  for (const KeyScriptPiece& piece : read_key_script(script, error)) {
    switch (piece.kind) {
      case KeyScriptPiece::Kind::kText:
        for (char t : utf8_to_cp437(piece.text)) out += t == '\n' ? static_cast<char>(kEnter) : t;
        break;
      case KeyScriptPiece::Kind::kByte: out += piece.text; break;
      case KeyScriptPiece::Kind::kKey:
        // A code of 128 or more becomes two bytes, a zero and the key's scan code; a smaller one
        // is its own single byte.
        if (piece.key >= 128) {
          out += '\0';
          out += static_cast<char>(scan_code(piece.key));
        } else {
          out += static_cast<char>(piece.key);
        }
        break;
    }
  }
  return out;
}

std::optional<std::uint8_t> HeadlessBackend::read_byte() {
  if (next_ >= bytes_.size()) return std::nullopt;
  return static_cast<std::uint8_t>(bytes_[next_++]);
}

}  // namespace velk
