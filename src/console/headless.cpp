/*
 * Turns a key script into the bytes a keyboard would send, and plays such bytes back to the
 * console until they run out.
 */
#include "console/headless.h"

#include <array>
#include <cstdlib>

#include "console/cp437.h"
#include "console/keys.h"

namespace velk {
namespace {

struct Named {
  std::string_view name;
  int16_t key;
};

constexpr std::array<Named, 16> kNamed = {{
    {"F1", kF1}, {"F2", kF2}, {"F3", kF3}, {"F4", kF4}, {"F5", kF5}, {"F6", kF6}, {"F7", kF7}, {"F8", kF8},
    {"F9", kF9}, {"F10", kF10}, {"PgUp", kPgUp}, {"PgDn", kPgDn}, {"AltQ", kAltQ}, {"AltF10", kAltF10},
    {"Enter", kEnter}, {"Bksp", kBackspace},
}};

}  // namespace

std::string key_bytes(std::string_view script, std::string* error) {
  std::string out;
  std::size_t k = 0;
  while (k < script.size()) {
    char ch = script[k];
    // A '<' with no '>' after it is typed as plain text.
    std::size_t close = ch == '<' ? script.find('>', k) : std::string_view::npos;
    if (close == std::string_view::npos) {
      // The search starts past k, so a lone '<' is taken along and k moves on in every pass. k
      // advances by the length in the script, since the converted text may be shorter.
      std::size_t end = script.find('<', k + 1);
      std::string_view text = script.substr(k, end == std::string_view::npos ? end : end - k);
      for (char t : utf8_to_cp437(text)) out += t == '\n' ? static_cast<char>(kEnter) : t;
      k += text.size();
      continue;
    }
    std::string_view name = script.substr(k + 1, close - k - 1);
    bool found = false;
    for (const Named& n : kNamed) {
      if (n.name != name) continue;
      found = true;
      // Codes from 128 up go out as two bytes: F1 (187) becomes 0 and 59.
      if (n.key >= 128) {
        out += '\0';
        out += static_cast<char>(scan_code(n.key));
      } else {
        out += static_cast<char>(n.key);
      }
    }
    // For example, <x1B> gives the single byte 27.
    if (!found && name.size() == 3 && name[0] == 'x') {
      out += static_cast<char>(std::strtol(std::string(name.substr(1)).c_str(), nullptr, 16));
      found = true;
    }
    // The script goes on after an unknown name, so error ends up naming the last one.
    if (!found && error) *error = "unknown key <" + std::string(name) + ">";
    k = close + 1;
  }
  return out;
}

std::optional<std::uint8_t> HeadlessBackend::read_byte() {
  if (next_ >= bytes_.size()) return std::nullopt;
  return static_cast<std::uint8_t>(bytes_[next_++]);
}

}  // namespace velk
