#pragma once

#include <array>
#include <optional>
#include <vector>

#include "model/index.h"
#include "model/round.h"
#include "model/whs.h"

namespace velk {

// Both indexes of one history, and the rounds each uses.
struct Figures {
  int16_t held = 0;
  // As the Handicap Information screen computes it; none without rounds.
  std::optional<IndexFigures> classic;
  std::array<bool, kSlots> classic_used{};  // by slot of the history given
  std::optional<WhsIndex> whs;              // none below three rounds
};
Figures figures_of(const History& history);

// The indexes as they stood on one date of the record: from the rounds dated then or before.
struct TrendPoint {
  Round date{};  // its date fields
  Figures figures;
};
// One point for each date the record holds, oldest first.
std::vector<TrendPoint> trend_of(const History& history);

}  // namespace velk
