/*
 * Formats into a stack buffer, and only a result of 512 characters or more is formatted again into
 * a string of its exact size.
 */
#include "base/format.h"

#include <cstdarg>
#include <cstdio>

namespace velk {

std::string format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  // The first pass used up ap, so it is started afresh.
  va_start(ap, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  big.pop_back();
  return big;
}

}  // namespace velk
