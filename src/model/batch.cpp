#include "model/batch.h"

#include <algorithm>

#include "model/history.h"
#include "model/whs.h"

namespace velk {

bool same_round(const Round& a, const Round& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.score == b.score && a.slope == b.slope &&
         rating_tenths(a.rating) == rating_tenths(b.rating);
}

Round slot_round(const ArchivedRound& r) {
  // The rating as the entry field would read its text: tenths as a float, the same float the
  // scores loader reads back.
  const float rating = static_cast<float>(r.rating_tenths / 10 + (r.rating_tenths % 10) * 0.1);
  return Round{r.year, r.month, r.day, r.score, rating, r.course_slope, handicap_differential(r.score, rating, r.course_slope)};
}

BatchCounts record_batch(History& twenty, const std::vector<ArchivedRound>& archive, std::span<const ArchivedRound> rows,
                         std::vector<ArchivedRound>& added) {
  BatchCounts n;
  std::vector<Round> placed;  // rounds of the batch still among the twenty
  auto held = [&](const ArchivedRound& r) {
    return std::find(archive.begin(), archive.end(), r) != archive.end() ||
           std::find(added.begin(), added.end(), r) != added.end();
  };
  for (const ArchivedRound& r : rows) {
    if (held(r)) {
      ++n.already;
      continue;
    }
    added.push_back(r);
    ++n.recorded;
    if (r.holes != 18) {
      ++n.nine_hole;
      continue;
    }
    const Round round = slot_round(r);
    if (older_than_oldest(twenty, round)) {
      ++n.archive_only;
      continue;
    }
    const int slot = new_round_slot(twenty);
    if (!no_round(twenty[slot])) {
      // A round of this batch can itself give way to a newer one later in the batch.
      auto mine = std::find_if(placed.begin(), placed.end(), [&](const Round& p) { return same_round(p, twenty[slot]); });
      if (mine != placed.end()) {
        placed.erase(mine);
        ++n.archive_only;
      } else {
        ++n.left_twenty;
      }
    }
    place_round(twenty, round, slot);
    placed.push_back(round);
  }
  return n;
}

}  // namespace velk
