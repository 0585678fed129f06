#pragma once

#include "console/console.h"

namespace velk {

// Clears the screen and asks before erasing every round.
void edata(Console& c);
// The notice under the question once the rounds are erased.
void edata1(Console& c);

}  // namespace velk
