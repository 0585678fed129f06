#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/months.h"
#include "model/round.h"

namespace velk {

// The "Handicap Information" screen for a history sorted by differential with `count` rounds.
// Returns the index.
float draw_handicap_information(Console& c, const MonthTable& mon, const History& rec, int16_t count);

}  // namespace velk
