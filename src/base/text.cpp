#include "base/text.h"

#include "base/format.h"

namespace velk {
namespace {

// The length of the UTF-8 character that starts at `at`, or 0 where none does.
std::size_t utf8_length(std::string_view s, std::size_t at, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(s[at]);
  std::size_t len = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                     : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (len == 0 || at + len > s.size()) return 0;
  cp = len == 1 ? lead : lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto next = static_cast<unsigned char>(s[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// printable() of `text`, stopping after `limit` characters.
std::string escaped(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++characters) {
    if (characters == limit) return out + "...";
    char32_t cp = 0;
    const std::size_t len = utf8_length(text, at, cp);
    if (len == 0) {
      out += format("\\x%02x", static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    if (cp < 0x20 || cp == 0x7F)
      out += format("\\x%02x", static_cast<unsigned>(cp));
    else if (cp >= 0x80 && cp < 0xA0)
      out += format("\\u%04x", static_cast<unsigned>(cp));
    else
      out.append(text.substr(at, len));
    at += len;
  }
  return out;
}

}  // namespace

std::string printable(std::string_view text) { return escaped(text, std::string_view::npos); }

std::string echoed(std::string_view text) { return escaped(text, kLongestEchoed); }

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace velk
