#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "console/console.h"
#include "console/legend.h"

namespace velk {

// Reads keys until one of `accepted` arrives and returns it; every other key is dropped without a
// sound or a redraw. kEndOfInput when input ends first, Ctrl-C included.
int16_t wait_for(Console& c, std::initializer_list<int16_t> accepted);
// The same for the keys a legend names: what follows the key, or kQuit when input ends.
Next wait_for(Console& c, std::span<const LegendKey> accepted);

}  // namespace velk
