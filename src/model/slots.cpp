#include "model/slots.h"

#include <utility>

namespace velk {
namespace {

bool older(const Round& a, const Round& b) { return a.date < b.date; }

// The screens' exchange sort, kept as it is: rounds that compare equal end in the order it leaves
// them, which the screens show. `behind(a, b)`: a belongs behind b. Empty slots go
// behind every round.
template <typename Behind>
void exchange_sort(Slots& history, Behind behind) {
  for (int x = 0; x < kSlots - 1; ++x)
    for (int y = x + 1; y < kSlots; ++y) {
      const Round &a = history[x], &b = history[y];
      if (!no_round(b) && (no_round(a) || behind(a, b))) std::swap(history[x], history[y]);
    }
}

}  // namespace

int16_t count_rounds(const Slots& history) {
  int16_t count = 0;
  for (const Round& round : history)
    if (!no_round(round)) ++count;
  return count;
}

int16_t slot_of_round(const Slots& history, int16_t number) {
  int16_t counted = 0;
  for (int16_t slot = 0; slot < kSlots; ++slot)
    if (!no_round(history[slot]) && ++counted == number) return slot;
  return 0;
}

int new_round_slot(const Slots& history) {
  // A hand-edited file may hold empty slots before rounds; no round is dropped while one is free.
  for (int slot = kSlots - 1; slot >= 0; --slot)
    if (no_round(history[slot])) return slot;
  return kSlots - 1;
}

void sort_by_date(Slots& history) {
  exchange_sort(history, [](const Round& a, const Round& b) { return older(a, b); });
}

void place_round(Slots& history, const Round& round, int slot) {
  history[slot] = round;
  sort_by_date(history);
}

void sort_by_differential(Slots& history) {
  exchange_sort(history, [](const Round& a, const Round& b) { return a.differential > b.differential; });
}

bool older_than_oldest(const Slots& history, const Round& round) {
  const Round& oldest = history[kSlots - 1];
  return !no_round(oldest) && older(round, oldest);
}

Date effective_date(const Slots& history) { return history[0].date; }

}  // namespace velk
