#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velk {

constexpr int kRows = 25;
constexpr int kCols = 80;

// The console's visible state: code page 437 bytes and the one cursor.
struct Screen {
  std::array<std::array<std::uint8_t, kCols>, kRows> cells{};
  int row = 0;
  int col = 0;

  Screen() { blank(); }
  void blank() {
    for (auto& r : cells) r.fill(' ');
  }
  // One row as UTF-8, for tests and pictures.
  std::string row_text(int r) const;
};

}  // namespace velk
