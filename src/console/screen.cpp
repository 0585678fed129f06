/*
 * Converts one row's 80 bytes to UTF-8; `r` is unchecked and must be 0 to 24.
 */
#include "console/screen.h"

#include <string_view>

#include "console/cp437.h"

namespace velk {

std::string Screen::row_text(int r) const {
  const auto& bytes = cells[static_cast<std::size_t>(r)];
  return cp437_to_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace velk
