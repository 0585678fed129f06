#pragma once

#include <array>
#include <cstdint>

#include "store/round.h"

namespace velk {

// One card score cell.
struct psdata {
  int16_t pnet;  // the adjusted score, 0 for an empty slot
  char paster;   // '*' once matched to one of the ten best rounds, else ' '
};
using CardCells = std::array<psdata, kSlots>;

}  // namespace velk
