/*
 * Sets the advice flags for a round; the limits are strict, so a score of exactly 80 or 120 draws
 * no score remark.
 */
#include "model/remarks.h"

#include "model/slots.h"

namespace velk {

Remarks remarks_on(const Slots& history, const Round& round) {
  Remarks m;
  m.older_than_oldest = older_than_oldest(history, round);
  m.high_score = round.score > 120;
  m.great_score = !m.high_score && round.score < 80;
  m.low_rating = round.rating < 65.0;
  m.low_slope = round.slope < 100;
  m.high_rating = round.rating > 80.0;
  m.high_slope = round.slope > 130;
  return m;
}

}  // namespace velk
