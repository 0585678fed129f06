#pragma once

#include <cstdint>
#include <string_view>

namespace velk {

// FNV-1a, 64 bits: a fixed function, so that what one run writes another reads alike. Not for
// secrets; a change it misses needs a collision between two of the golfer's own lines.
constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;
constexpr std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = kFnvBasis) {
  for (char ch : bytes) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace velk
