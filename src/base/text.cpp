/*
 * Turns outside text into something that can be shown on one terminal line, and measures it.
 * printable() and echoed() share escaped(), which steps through the bytes with utf8_length() and
 * writes an escape where that finds no character or a control one. columns_of() and padded() count
 * on such output, where one character is one column.
 */
#include "base/text.h"

#include "base/format.h"

namespace velk {
namespace {

// The length of the UTF-8 character that starts at `at`, or 0 where none does.
std::size_t utf8_length(std::string_view s, std::size_t at, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(s[at]);
  std::size_t len = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
  if (len == 0 || at + len > s.size()) return 0;
  // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3 A9 gives
  // 3, then 3 << 6 | 0x29 = 0xE9.
  cp = len == 1 ? lead : lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto next = static_cast<unsigned char>(s[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The least code point each length may hold, indexed by length: E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// printable() of `text`, cut with "..." where it would take more than `limit` columns.
std::string escaped(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    std::size_t len = utf8_length(text, at, cp);
    std::string piece;
    if (len == 0) {
      piece = format("\\x%02x", static_cast<unsigned char>(text[at]));
      len = 1;
    } else if (cp < 0x20 || cp == 0x7F) {
      piece = format("\\x%02x", static_cast<unsigned>(cp));
    } else if (cp >= 0x80 && cp < 0xA0) {
      piece = format("\\u%04x", static_cast<unsigned>(cp));
    }
    const std::size_t wide = piece.empty() ? 1 : piece.size();
    // An escape goes in whole or not at all, and the dots come on top of the limit: 41 plain
    // letters at limit 40 give 40 letters and "...".
    if (columns + wide > limit) return out + "...";
    out += piece.empty() ? std::string(text.substr(at, len)) : piece;
    columns += wide;
    at += len;
  }
  return out;
}

}  // namespace

std::string printable(std::string_view text) { return escaped(text, std::string_view::npos); }

std::string echoed(std::string_view text, std::size_t columns) { return escaped(text, columns); }

std::size_t columns_of(std::string_view text) {
  std::size_t n = 0;
  for (char ch : text)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

std::string padded(std::string_view text, std::size_t columns) {
  const std::size_t used = columns_of(text);
  // The unsigned subtraction would wrap for a text already wider than `columns`; such a text is
  // returned uncut.
  return std::string(text) + std::string(used < columns ? columns - used : 0, ' ');
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

std::string_view without_utf8_mark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

}  // namespace velk
