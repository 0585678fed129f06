#include "model/archived.h"

#include "model/fields.h"
#include "model/whs.h"

namespace velk {

ArchivedRound archived(const Round& round) {
  return {round.year, round.month, round.day, 18, round.score, rating_tenths(round.rating), round.slope, 0};
}

bool same_round(const ArchivedRound& a, const Round& r) {
  return a.holes == 18 && a.year == r.year && a.month == r.month && a.day == r.day && a.score == r.score &&
         a.course_slope == r.slope && a.rating_tenths == rating_tenths(r.rating);
}

bool archivable(const Round& r) {
  return valid_date(r.month, r.day, r.year) && r.score >= 18 && rating_in_range(r.rating) && slope_in_range(r.slope);
}

std::vector<ArchivedRound> with_slots_added(std::vector<ArchivedRound> archive, const History& twenty) {
  // Each slot's round as the archive would hold it, computed once: the archive may hold a
  // million rounds to match them against.
  std::vector<ArchivedRound> wanted;
  for (int slot = kSlots - 1; slot >= 0; --slot) {
    const Round& round = twenty[static_cast<std::size_t>(slot)];
    if (!no_round(round) && archivable(round)) wanted.push_back(archived(round));
  }
  std::vector<bool> matched(wanted.size(), false);
  std::size_t left = wanted.size();
  for (std::size_t k = 0; k < archive.size() && left > 0; ++k) {
    const ArchivedRound& a = archive[k];
    if (a.holes != 18) continue;
    for (std::size_t w = 0; w < wanted.size(); ++w) {
      const ArchivedRound& r = wanted[w];
      if (!matched[w] && a.day == r.day && a.month == r.month && a.year == r.year && a.score == r.score &&
          a.course_slope == r.course_slope && a.rating_tenths == r.rating_tenths) {
        matched[w] = true;
        --left;
        break;
      }
    }
  }
  for (std::size_t w = 0; w < wanted.size(); ++w)
    if (!matched[w]) archive.push_back(wanted[w]);
  return archive;
}

std::array<std::optional<std::size_t>, kSlots> archive_places(const History& twenty,
                                                             const std::vector<ArchivedRound>& archive) {
  std::array<std::optional<std::size_t>, kSlots> places{};
  std::vector<bool> taken(archive.size(), false);
  for (int slot = 0; slot < kSlots; ++slot) {
    const Round& round = twenty[static_cast<std::size_t>(slot)];
    if (no_round(round)) continue;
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
