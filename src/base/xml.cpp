/*
 * Copies the text byte by byte with four characters replaced; an apostrophe passes unchanged, so
 * attribute values need double quotes.
 */
#include "base/xml.h"

namespace velk {

std::string xml_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

}  // namespace velk
