/*
 * Records a batch of rounds into the archive and the twenty slots, counting what became of each
 * row. A merged batch first goes through recorded_already, which decides which rows are skipped;
 * typed rows skip that step. Every remaining row joins `added`, and the eighteen-hole ones then
 * compete by date for a slot.
 */
#include "model/batch.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "model/archived.h"
#include "model/slots.h"
#include "model/whs.h"

namespace velk {
namespace {

// Rounds that same_in_archive calls equal must hash alike, so the rating goes in as tenths, and a
// column added here must be one it compares.
struct EveryColumn {
  std::size_t operator()(const Round& r) const {
    std::uint64_t h = 14695981039346656037ull;
    for (std::int64_t v :
         {std::int64_t{r.date.year}, std::int64_t{r.date.month}, std::int64_t{r.date.day}, std::int64_t{r.holes},
          std::int64_t{r.score}, std::int64_t{r.rating_tenths()}, std::int64_t{r.slope}, std::int64_t{r.pcc}})
      h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};
struct SameInArchive {
  bool operator()(const Round& a, const Round& b) const { return same_in_archive(a, b); }
};

}  // namespace

Round slot_round(const Round& r) { return archive_round(r.date, 18, r.score, r.rating_tenths(), r.slope, 0); }

std::vector<bool> recorded_already(const std::vector<Round>& archive, std::span<const Round> rows) {
  // How many copies of each row the archive holds that the batch's have yet to be matched to.
  std::unordered_map<Round, long, EveryColumn, SameInArchive> recorded;
  // Repeated rows share one entry. Keying by the batch keeps the map small however long the
  // archive is.
  for (const Round& r : rows) recorded.emplace(r, 0);
  for (const Round& r : archive)
    if (auto it = recorded.find(r); it != recorded.end()) ++it->second;
  std::vector<bool> already(rows.size());
  // Each row was entered above, so the lookup always succeeds. With one copy in the archive and
  // two in the batch, the first row is marked and the second is not.
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (auto it = recorded.find(rows[k]); it->second > 0) {
      --it->second;
      already[k] = true;
    }
  return already;
}

BatchCounts record_batch(Slots& twenty, const std::vector<Round>& archive, std::span<const Round> rows,
                         std::vector<Round>& added, Rows rows_are) {
  BatchCounts n;
  std::vector<Round> placed;  // rounds of the batch still among the twenty
  const std::vector<bool> already =
      rows_are == Rows::kMerged ? recorded_already(archive, rows) : std::vector<bool>(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Round& r = rows[k];
    if (already[k]) {
      ++n.already;
      continue;
    }
    // The archive gets the row as given, with its own holes and playing conditions; slot_round's
    // version goes to the slots.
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
      auto mine =
          std::find_if(placed.begin(), placed.end(), [&](const Round& p) { return same_round(p, twenty[slot]); });
      // Filling empty slots with 21 rounds in date order makes the last push out the first: that
      // one counts as archive_only, not left_twenty, since the slots did not hold it before the
      // batch.
      if (mine != placed.end()) {
        placed.erase(mine);
        ++n.archive_only;
      } else {
        ++n.left_twenty;
      }
    }
    // Comes after the check above, which still needs the round this overwrites.
    place_round(twenty, round, slot);
    placed.push_back(round);
  }
  return n;
}

}  // namespace velk
