#include "model/batch.h"

#include <algorithm>

#include "model/history.h"
#include "model/whs.h"

namespace velk {

bool same_round(const sdata& a, const sdata& b) {
  return a.ayr == b.ayr && a.amn == b.amn && a.ada == b.ada && a.anet == b.anet && a.aslope == b.aslope &&
         rating_tenths(a.arating) == rating_tenths(b.arating);
}

BatchCounts record_batch(History& rec, const std::vector<sdata>& rounds) {
  BatchCounts n;
  std::vector<sdata> placed;  // rounds of the batch still held
  auto held = [&](const sdata& r) {
    return std::any_of(rec.begin(), rec.end(), [&](const sdata& s) { return !no_round(s) && same_round(s, r); });
  };
  for (const sdata& r : rounds) {
    if (held(r)) {
      ++n.already;
      continue;
    }
    if (older_than_oldest(rec, r)) {
      ++n.not_kept;
      continue;
    }
    int slot = new_round_slot(rec);
    if (!no_round(rec[slot])) {
      // A round of this batch can itself give way to a newer one later in the batch.
      auto mine = std::find_if(placed.begin(), placed.end(), [&](const sdata& p) { return same_round(p, rec[slot]); });
      if (mine != placed.end()) {
        placed.erase(mine);
        ++n.not_kept;
      } else {
        ++n.dropped;
      }
    }
    place_round(rec, r, slot);
    placed.push_back(r);
  }
  n.recorded = static_cast<int>(placed.size());
  return n;
}

}  // namespace velk
