#pragma once

#include <span>
#include <string_view>

#include "console/console.h"
#include "console/legend.h"

namespace velk {

// The menu's choices, one row each: the key's name from column 24, what it does from column 30.
extern const std::span<const LegendKey> kMenuKeys;

// The main menu with the golfer's name; the dispatcher waits for its keys.
void draw_menu(Console& c, std::string_view golfer_name);

}  // namespace velk
