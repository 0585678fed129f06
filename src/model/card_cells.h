#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/round.h"

namespace velk {

// One card score cell.
struct CardCell {
  int16_t score;  // the adjusted score, 0 for an empty slot
  char mark;      // '*' once matched to one of the ten best rounds, else ' '
};
using CardCells = std::array<CardCell, kSlots>;

// The card's cells from the history in its stored order, every mark blank.
void fill_card_cells(const Slots& history, CardCells& card_cells);

// Marks the cells whose scores match the first ten rows of the history sorted by differential,
// most recent cells first; each matched row is spent.
void mark_card(CardCells& card_cells, Slots& history);

// Slope times index, then divided by 113, in extended precision; stored as float.
float course_handicap(int16_t slope, float index);

// The course handicap as shown: rounded to a whole number, a negative one as a plus handicap.
std::string course_handicap_text(float handicap);

}  // namespace velk
