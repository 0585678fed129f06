/*
 * Computes the classic index of a history and traces it through the record's dates. figures_of
 * sorts a copy and maps the rounds used back to the caller's slots; trend_of calls it on ever
 * longer stretches of the history.
 */
#include "model/figures.h"

#include "model/slots.h"

namespace velk {
namespace {

bool same_date(const Round& a, const Round& b) { return a.date == b.date; }

bool same_slot(const Round& a, const Round& b) {
  return same_date(a, b) && a.score == b.score && a.rating == b.rating && a.slope == b.slope &&
         a.differential == b.differential;
}

}  // namespace

Figures figures_of(const Slots& history) {
  Figures f;
  f.held = count_rounds(history);
  if (f.held == 0) return f;
  Slots sorted = history;
  sort_by_differential(sorted);
  f.classic = handicap_index(sorted, f.held);
  // The sorted rounds back to their slots; equal rounds are interchangeable.
  for (int k = 0; k < f.classic->used; ++k)
    for (int slot = 0; slot < kSlots; ++slot)
      if (!f.classic_used[slot] && same_slot(history[slot], sorted[k])) {
        // A marked slot can't match again, so two equal rounds mark two slots.
        f.classic_used[slot] = true;
        break;
      }
  return f;
}

std::vector<TrendPoint> trend_of(const Slots& history) {
  Slots by_date = history;
  sort_by_date(by_date);
  const int n = count_rounds(by_date);
  std::vector<TrendPoint> points;
  for (int first = n - 1; first >= 0; --first) {
    // Waits for the day's last round, so rounds sharing a date yield one point.
    if (first > 0 && same_date(by_date[first - 1], by_date[first])) continue;
    Slots upto = empty_slots();
    for (int k = first; k < n; ++k) upto[k] = by_date[k];
    points.push_back({by_date[first].date, figures_of(upto)});
  }
  return points;
}

}  // namespace velk
