/*
 * Computes the classic and WHS indexes of a history, and repeats that for each date to show how
 * they moved. The classic index works on a sorted copy, so its chosen rounds are matched back to
 * slots of the history given.
 */
#include "commands/figures.h"

#include "model/history.h"

namespace velk {
namespace {

bool same_date(const sdata& a, const sdata& b) { return a.ayr == b.ayr && a.amn == b.amn && a.ada == b.ada; }

bool same_slot(const sdata& a, const sdata& b) {
  return same_date(a, b) && a.anet == b.anet && a.arating == b.arating && a.aslope == b.aslope && a.ahdiff == b.ahdiff;
}

}  // namespace

Figures figures_of(const History& rec) {
  Figures f;
  f.held = count_rounds(rec);
  f.whs = whs_index(rec);
  if (f.held == 0) return f;
  History sorted = rec;
  sort_by_differential(sorted);
  f.classic = handicap_index(sorted, f.held);
  // The sorted rounds back to their slots; equal rounds are interchangeable.
  for (int k = 0; k < f.classic->used; ++k)
    for (int slot = 0; slot < kSlots; ++slot)
      if (!f.classic_used[slot] && same_slot(rec[slot], sorted[k])) {
        // A marked slot is not matched again, so two equal rounds in use mark two slots.
        f.classic_used[slot] = true;
        break;
      }
  return f;
}

std::vector<TrendPoint> trend_of(const History& rec) {
  History by_date = rec;
  sort_by_date(by_date);
  const int n = count_rounds(by_date);
  std::vector<TrendPoint> points;
  for (int first = n - 1; first >= 0; --first) {
    // Rounds run newest first, so a date's point waits for its lowest slot: with May 2, May 1, May
    // 1, slot 2 is skipped and slot 1 counts both.
    if (first > 0 && same_date(by_date[first - 1], by_date[first])) continue;
    History upto = empty_history();
    for (int k = first; k < n; ++k) upto[k] = by_date[k];
    points.push_back({by_date[first], figures_of(upto)});
  }
  return points;
}

}  // namespace velk
