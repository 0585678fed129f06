#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/legend.h"
#include "console/months.h"
#include "model/classic_index.h"
#include "model/round.h"

namespace velk {

extern const Legend kHandicapInformationLegend;

// The "Handicap Information" screen: the rounds the index uses from a history sorted by
// differential, their figures, the count of recorded rounds for the headline, and how the index becomes a
// course handicap.
void draw_handicap_information(Console& c, const MonthTable& months, const Slots& history, const IndexFigures& f,
                               int16_t count);

}  // namespace velk
