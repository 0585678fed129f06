#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/legend.h"
#include "console/months.h"
#include "model/round.h"

namespace velk {

// The keys of the list in display mode, with rounds and without. Without rounds the same keys
// act in change mode too, under the change legend.
extern const Legend kListLegend, kNoRoundsLegend;

// The "Most Recent Scores" list of the `count` recorded rounds in `rec`, in display mode
// (`swc` 0) or change mode (`swc` 1), with its notice.
void draw_scores_list(Console& c, const MonthTable& mon, const History& rec, int16_t count, int16_t swc);

}  // namespace velk
