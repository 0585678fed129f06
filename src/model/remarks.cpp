/*
 * Compares a round with fixed limits and the history's oldest date; every comparison is strict, so
 * a score of exactly 120 or 80 draws no remark.
 */
#include "model/remarks.h"

#include "model/history.h"

namespace velk {

Remarks remarks_on(const History& rec, const sdata& round) {
  Remarks m;
  m.older_than_oldest = older_than_oldest(rec, round);
  m.high_score = round.anet > 120;
  m.great_score = !m.high_score && round.anet < 80;
  m.low_rating = round.arating < 65.0;
  m.low_slope = round.aslope < 100;
  m.high_rating = round.arating > 80.0;
  m.high_slope = round.aslope > 130;
  return m;
}

}  // namespace velk
