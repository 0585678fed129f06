#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/months.h"
#include "handicap/card_cells.h"
#include "store/round.h"

namespace velk {

// The card's cells from the history in its stored order, every mark blank.
void fill_card_cells(const History& rec, CardCells& prec);

// The exchange sort by differential, lowest first; empty slots last.
void sort_by_differential(History& rec);

// How many of `count` rounds the index uses: 1 below five, all of five to ten, ten above.
int rounds_used(int count);

// The mean of the first `n` differentials, summed in float, then times 0.96.
float handicap_index(const History& rec, int n, float* average = nullptr);

// The index as shown: a negative index as a plus handicap ("%+5.2f" of its magnitude).
std::string index_field(float shdiff);

// The "Handicap Information" screen for a history sorted by differential with `count` rounds.
// Returns the index.
float draw_handicap_information(Console& c, const MonthTable& mon, const History& rec, int16_t count);

}  // namespace velk
