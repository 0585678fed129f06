#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velk {

// A key a screen offers: its code, its name as the screen writes it, and what it does.
struct LegendKey {
  int16_t key;
  std::string_view name;
  std::string_view action;
};

// A bottom border that names the keys its screen accepts. The same table draws the legend and
// tells the key wait what to accept, so the two cannot drift apart.
struct Legend {
  int left;               // run of the frame character before the legend
  std::string_view lead;  // " PRESS: ", or nothing
  std::span<const LegendKey> keys;
  int right;              // run after it
};

// ╚, the runs and the legend's pieces, ╝: one whole row.
std::string legend_row(const Legend& legend);

}  // namespace velk
