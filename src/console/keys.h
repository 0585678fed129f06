#pragma once

#include <cstdint>

namespace velk {

// The keyboard's own codes: an ordinary key is its character code, an extended key is 128 plus
// its scan code. kEndOfInput is not a key: it reports that no key can ever arrive again.
enum : int16_t {
  kEndOfInput = -1,
  kCtrlC = 3,
  kBackspace = 8,
  kEnter = 13,
  kAltQ = 144,
  kF1 = 187,
  kF2 = 188,
  kF3 = 189,
  kF4 = 190,
  kF5 = 191,
  kF6 = 192,
  kF7 = 193,
  kF8 = 194,
  kF9 = 195,
  kF10 = 196,
  kPgUp = 201,
  kPgDn = 209,
  kAltF10 = 241,
};

// The scan code that follows the 0 byte of an extended key.
constexpr std::uint8_t scan_code(int16_t key) { return static_cast<std::uint8_t>(key - 128); }

}  // namespace velk
