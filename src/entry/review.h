#pragma once

#include "console/console.h"
#include "console/months.h"
#include "entry/fields.h"
#include "store/round.h"

namespace velk {

// (score - rating) * 113 / slope in extended precision, rounded once to float.
float differential(int16_t net, float rating, int16_t slope);

// The review of a round: its row, the formula, the remarks and the question. `rec` is the
// history as it stands, for the date remark.
void draw_review(Console& c, const MonthTable& mon, const Round& r, float hdiff, const History& rec);

// The record-another-score box, below the review.
void head2(Console& c);

// Puts the round into `slot` and orders the history by date, latest first.
void place_round(History& rec, const Round& r, float hdiff, int slot);

// The exchange sort by date; empty slots last.
void sort_by_date(History& rec);

}  // namespace velk
