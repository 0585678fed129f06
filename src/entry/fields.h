#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/field.h"
#include "model/round.h"

namespace velk {

// The "Scoring Information" fields, date to slope, into `r` (all but its differential).
// `r.rating` and `r.slope` come in as the last rating and slope entered, which U reuses.
// `full` clears the screen first; otherwise (a change) the panel of the round being changed
// stays above. In change mode (`changing_round` 1) every row is seven lower. `newest` is slot 0 of the
// history, which an invalid rating or slope falls back to.
Exit enter_round(Console& c, Round& r, int16_t changing_round, const Round& newest, bool full);

}  // namespace velk
