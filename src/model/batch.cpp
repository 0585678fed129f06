#include "model/batch.h"

#include <algorithm>

#include "model/history.h"
#include "model/whs.h"

namespace velk {

bool same_round(const Round& a, const Round& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.score == b.score && a.slope == b.slope &&
         rating_tenths(a.rating) == rating_tenths(b.rating);
}

BatchCounts record_batch(History& history, const std::vector<Round>& rounds) {
  BatchCounts n;
  std::vector<Round> placed;  // rounds of the batch still held
  auto held = [&](const Round& r) {
    return std::any_of(history.begin(), history.end(), [&](const Round& s) { return !no_round(s) && same_round(s, r); });
  };
  for (const Round& r : rounds) {
    if (held(r)) {
      ++n.already;
      continue;
    }
    if (older_than_oldest(history, r)) {
      ++n.not_kept;
      continue;
    }
    int slot = new_round_slot(history);
    if (!no_round(history[slot])) {
      // A round of this batch can itself give way to a newer one later in the batch.
      auto mine = std::find_if(placed.begin(), placed.end(), [&](const Round& p) { return same_round(p, history[slot]); });
      if (mine != placed.end()) {
        placed.erase(mine);
        ++n.not_kept;
      } else {
        ++n.dropped;
      }
    }
    place_round(history, r, slot);
    placed.push_back(r);
  }
  n.recorded = static_cast<int>(placed.size());
  return n;
}

}  // namespace velk
