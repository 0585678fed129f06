/*
 * Matches the rounds of the twenty slots with those of the full archive. with_slots_added appends
 * what the archive lacks, and archive_places then finds where each slot's round lies. Both pair
 * rounds one to one, so equal rounds keep their number, and both rely on slot 0 being the newest.
 */
#include "model/archived.h"

#include "model/fields.h"
#include "model/whs.h"

namespace velk {

Round archived(const Round& round) {
  Round a = round;
  a.holes = 18;
  a.pcc = 0;
  return a;
}

void change_in_place(Round& a, const Round& slot) {
  a.date = slot.date;
  a.score = slot.score;
  a.rating = slot.rating;
  a.slope = slot.slope;
  a.differential = slot.differential;
}

bool same_round(const Round& a, const Round& b) {
  // Ratings are compared in tenths, so tiny float differences do not part equal rounds.
  // Differential and playing conditions are left out.
  return a.holes == b.holes && a.date == b.date && a.score == b.score && a.slope == b.slope &&
         a.rating_tenths() == b.rating_tenths();
}

bool archivable(const Round& r) {
  return valid_date(r.date.month, r.date.day, r.date.year) && r.score >= kLeastScore && rating_in_range(r.rating) &&
         slope_in_range(r.slope);
}

std::vector<Round> with_slots_added(std::vector<Round> archive, const Slots& twenty) {
  // Each slot's round as the archive would hold it, computed once: the archive may hold a
  // million rounds to match them against.
  std::vector<Round> wanted;
  // Going from the last slot to slot 0 appends the oldest first, so the newest ends up last.
  for (int slot = kSlots - 1; slot >= 0; --slot) {
    const Round& round = twenty[static_cast<std::size_t>(slot)];
    if (!no_round(round) && archivable(round)) wanted.push_back(archived(round));
  }
  std::vector<bool> matched(wanted.size(), false);
  std::size_t left = wanted.size();
  for (std::size_t k = 0; k < archive.size() && left > 0; ++k) {
    const Round& a = archive[k];
    if (a.holes != 18) continue;
    for (std::size_t w = 0; w < wanted.size(); ++w) {
      const Round& r = wanted[w];
      // The same test as same_round, with the holes already checked above.
      if (!matched[w] && a.date == r.date && a.score == r.score && a.slope == r.slope &&
          a.rating_tenths() == r.rating_tenths()) {
        matched[w] = true;
        --left;
        // One archive round accounts for one slot: two equal slots and a single copy leave one to
        // append.
        break;
      }
    }
  }
  for (std::size_t w = 0; w < wanted.size(); ++w)
    if (!matched[w]) archive.push_back(wanted[w]);
  return archive;
}

std::array<std::optional<std::size_t>, kSlots> archive_places(const Slots& twenty, const std::vector<Round>& archive) {
  std::array<std::optional<std::size_t>, kSlots> places{};
  std::vector<bool> taken(archive.size(), false);
  for (int slot = 0; slot < kSlots; ++slot) {
    const Round& round = twenty[static_cast<std::size_t>(slot)];
    if (no_round(round)) continue;
    // Searches from the end: with equal rounds at 3 and 8, slot 0 takes 8 and slot 1 takes 3. A
    // round not found keeps an empty place.
    for (std::size_t k = archive.size(); k-- > 0;)
      if (!taken[k] && same_round(archive[k], round)) {
        taken[k] = true;
        places[static_cast<std::size_t>(slot)] = k;
        break;
      }
  }
  return places;
}

}  // namespace velk
