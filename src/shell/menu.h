#pragma once

#include <string_view>

#include "console/console.h"

namespace velk {

// The main menu with the golfer's name; the dispatcher waits for its keys.
void hmenu(Console& c, std::string_view gname);

}  // namespace velk
