#pragma once

#include "console/console.h"

namespace velk {

// The three golfing terms pages; the dispatcher waits for their keys.
void gterm1(Console& c);
void gterm2(Console& c);
void gterm3(Console& c);

}  // namespace velk
