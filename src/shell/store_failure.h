#pragma once

#include <string_view>

#include "console/console.h"
#include "console/legend.h"

namespace velk {

// Clears the screen and says that "scores" could not be written, and why. `erasing` tells which
// write failed. The dispatcher waits for F1 (try again), F3 or Alt-Q.
extern const Legend kStoreFailureLegend;
void draw_store_failure(Console& c, bool erasing, std::string_view reason);

}  // namespace velk
