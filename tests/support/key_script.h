#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

// One piece of a key script: text typed as it stands, one raw byte, or a named key.
struct KeyScriptPiece {
  enum class Kind { kText, kByte, kKey };
  Kind kind = Kind::kText;
  std::string text;  // kText: UTF-8, a line feed standing for Enter; kByte: the one byte
  int16_t key = 0;   // kKey: the keyboard's code (console/keys.h)
};

// A key script split into its pieces. Named keys stand in angle brackets: <F1> to <F10>, <PgUp>,
// <PgDn>, <AltQ>, <AltF10>, <Enter>, <Bksp>, and <xNN> is one raw byte (hex). Everything else is
// text. An unknown name is skipped and reported through `error`, when given.
std::vector<KeyScriptPiece> read_key_script(std::string_view script, std::string* error = nullptr);

}  // namespace velk
