#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "model/fields.h"
#include "model/round.h"

namespace velk {

// The round being entered. `rating` and `slope` are also the last ones entered, which U reuses.
struct Round {
  int16_t yr = 0, mn = 0, da = 0, net = 0;
  float rating = 0;
  int16_t slope = 0;
};

// How a field sequence or prompt ended.
enum class Exit { kDone, kMenu, kTerms, kQuit };

// The "Scoring Information" fields, date to slope. `full` clears the screen first; otherwise
// (a change) the panel of the round being changed stays above. In change mode (`swc` 1) every
// row is seven lower. `newest` is slot 0 of the history, which an invalid rating or slope
// falls back to. kDone leaves the accepted round in `r`.
Exit enter_round(Console& c, Round& r, int16_t swc, const sdata& newest, bool full);

}  // namespace velk
