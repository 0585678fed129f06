#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

// Unicode code point shown for a code page 437 byte (0 shows as a blank).
char32_t cp437_to_unicode(std::uint8_t byte);

// The code page 437 byte of a typed character, if it has one; never 0.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp);

void append_utf8(std::string& out, char32_t cp);

// A code page 437 text as UTF-8.
std::string cp437_to_utf8(std::string_view bytes);

// A UTF-8 text as code page 437 (for literal texts in tests; characters without a code are '?').
std::string utf8_to_cp437(std::string_view utf8);

}  // namespace velk
