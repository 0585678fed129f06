/*
 * Builds the outcomes of failed commands and makes outside text fit for one line.
 */
#include "commands/outcome.h"

namespace velk {

Outcome failure(const std::string& what) { return Outcome{1, "", "velk: " + what + "\n"}; }

Outcome usage_failure(const std::string& what) {
  return Outcome{2, "", "velk: " + what + "\nTry 'velk --help' for more information.\n"};
}

std::string shown(std::string_view text) {
  std::string s(text);
  // Without the cast, a signed char would make UTF-8 bytes negative and so below 0x20.
  for (char& ch : s)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
  return s;
}

}  // namespace velk
