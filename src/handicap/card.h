#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/months.h"
#include "model/card.h"
#include "model/round.h"

namespace velk {

struct CardFacts {
  std::string_view gname;
  std::string effective_date;  // in the date display form
  float shdiff;
  int16_t slope;
  float handicap;
};

using CardLines = std::array<std::string, 10>;

// The ten lines of 32 characters shown and printed.
CardLines card_lines(const CardFacts& f, const CardCells& prec);

// Clears the screen and draws the card.
void draw_card(Console& c, const CardLines& lines);

// The card as the printer receives it.
std::string printed_card(const CardLines& lines);

}  // namespace velk
