#pragma once

#include "console/console.h"
#include "console/field.h"
#include "model/round.h"

namespace velk {

// The "Scoring Information" fields, date to slope, into `round` (all but its differential).
// `round.rating` and `round.slope` come in as the last rating and slope entered, which U
// reuses. `clear_first` clears the screen first; otherwise (a change) the panel of the round
// being changed stays above. While `changing_round`, every row is seven lower. `newest` is
// slot 0 of the history, which an invalid rating or slope falls back to.
Exit enter_round(Console& c, Round& round, bool changing_round, const Round& newest, bool clear_first);

}  // namespace velk
