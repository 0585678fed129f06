#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/months.h"
#include "model/round.h"

namespace velk {

// The "Most Recent Scores" list in display mode (`swc` 0) or change mode (`swc` 1), with its
// notice. Returns the count of recorded rounds.
int16_t draw_scores_list(Console& c, const MonthTable& mon, const History& rec, int16_t swc);

}  // namespace velk
