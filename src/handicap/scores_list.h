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

// The "Most Recent Scores" list of the `count` recorded rounds in `history`, in display mode
// or, while `changing_round`, change mode, with its notice.
void draw_scores_list(Console& c, const MonthTable& months, const Slots& history, int16_t count, bool changing_round);

}  // namespace velk
