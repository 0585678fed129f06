#pragma once

#include <array>
#include <optional>
#include <vector>

#include "model/classic_index.h"
#include "model/round.h"

namespace velk {

// The classic index of one history, and the rounds it uses.
struct Figures {
  int16_t held = 0;
  // As the Handicap Information screen computes it; none without rounds.
  std::optional<IndexFigures> classic;
  std::array<bool, kSlots> classic_used{};  // by slot of the history given
};
Figures figures_of(const Slots& history);

// The classic index as it stood on one date of the record: from the rounds dated then or before.
struct TrendPoint {
  Date date{};
  Figures figures;
};
// One point for each date the record holds, oldest first.
std::vector<TrendPoint> trend_of(const Slots& history);

}  // namespace velk
