#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/legend.h"
#include "model/card_cells.h"

namespace velk {

struct CardFacts {
  std::string_view golfer_name;
  std::string effective_date;  // in the date display form
  float handicap_index;
  int16_t slope;
  float course_handicap;
};

using CardLines = std::array<std::string, 10>;

// The ten lines of 32 characters shown and printed.
CardLines card_lines(const CardFacts& f, const CardCells& card_cells);

// Clears the screen and draws the card; `print_failure`, when not empty, says on one row under
// the frame why the card last sent was not printed.
extern const Legend kCardLegend;
void draw_card(Console& c, const CardLines& lines, std::string_view print_failure);

// The card as the printer receives it: only printable bytes and line feeds.
std::string printed_card(const CardLines& lines);

}  // namespace velk
