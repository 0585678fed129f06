/*
 * Keeps a history's twenty slots in order and counts, finds and replaces the rounds in them. Both
 * sorts push empty slots to the end, so after sort_by_date slot 0 holds the newest round and a
 * full history's oldest sits in slot 19; the functions that read those slots rely on that order.
 */
#include "model/history.h"

#include <utility>

namespace velk {
namespace {

bool older(const sdata& a, const sdata& b) {
  if (a.ayr != b.ayr) return a.ayr < b.ayr;
  if (a.amn != b.amn) return a.amn < b.amn;
  return a.ada < b.ada;
}

}  // namespace

History empty_history() {
  History h;
  h.fill(kEmptySlot);
  return h;
}

float differential(int16_t net, float rating, int16_t slope) {
  long double d = (static_cast<long double>(net) - rating) * 113 / static_cast<long double>(slope);
  return static_cast<float>(d);
}

int16_t count_rounds(const History& rec) {
  int16_t i = 0;
  for (const sdata& s : rec)
    if (!no_round(s)) ++i;
  return i;
}

int16_t slot_of_round(const History& rec, int16_t rr) {
  int16_t n = 0;
  for (int16_t slot = 0; slot < kSlots; ++slot)
    if (!no_round(rec[slot]) && ++n == rr) return slot;
  // Reached when `rr` is below 1 or above count_rounds, so a result of 0 alone does not prove a
  // match.
  return 0;
}

int new_round_slot(const History& rec) {
  // A hand-edited file may hold empty slots before rounds; no round is dropped while one is free.
  for (int slot = kSlots - 1; slot >= 0; --slot)
    if (no_round(rec[slot])) return slot;
  return kSlots - 1;
}

void sort_by_date(History& rec) {
  for (int x = 0; x < kSlots - 1; ++x)
    for (int y = x + 1; y < kSlots; ++y) {
      const sdata &a = rec[x], &b = rec[y];
      // Emptiness decides before dates do: a round from 1975 still goes ahead of an empty slot,
      // whose year is 1980.
      bool after = no_round(b) ? false : no_round(a) || older(a, b);
      if (after) std::swap(rec[x], rec[y]);
    }
}

void place_round(History& rec, const sdata& round, int slot) {
  rec[slot] = round;
  sort_by_date(rec);
}

void sort_by_differential(History& rec) {
  for (int x = 0; x < kSlots - 1; ++x)
    for (int y = x + 1; y < kSlots; ++y) {
      const sdata &a = rec[x], &b = rec[y];
      bool after = no_round(b) ? false : no_round(a) || a.ahdiff > b.ahdiff;
      if (after) std::swap(rec[x], rec[y]);
    }
}

bool older_than_oldest(const History& rec, const sdata& round) {
  const sdata& oldest = rec[kSlots - 1];
  return !no_round(oldest) && older(round, oldest);
}

EffectiveDate effective_date(const History& rec) { return {rec[0].ayr, rec[0].amn, rec[0].ada}; }

}  // namespace velk
