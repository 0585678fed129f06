#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/painter.h"

namespace velk {

// The console's code page 437 glyphs on a UTF-8 terminal.
GlyphTable utf8_glyphs();

// The bytes of a character in the terminal's own character set, or nothing where it has none.
using Encoder = std::function<std::optional<std::string>(char32_t)>;

// On a terminal whose character set is not UTF-8, each glyph is shown as the first of these that
// it has: the same character in its set; the line or symbol of its line-drawing set (terminfo's
// acsc pairs; a double line becomes a single one); the nearest ASCII character.
GlyphTable glyphs_for(const Encoder& encode, std::string_view acsc);

// The ASCII character that comes nearest to a code page 437 glyph.
char nearest_ascii(std::uint8_t code);

}  // namespace velk
