#pragma once

#include "console/console.h"
#include "console/months.h"
#include "entry/fields.h"
#include "model/round.h"

namespace velk {

// The review of a round: its row, the formula, the remarks and the question. `rec` is the
// history as it stands, for the date remark.
void draw_review(Console& c, const MonthTable& mon, const Round& r, float hdiff, const History& rec);

// The record-another-score box, below the review.
void head2(Console& c);

}  // namespace velk
