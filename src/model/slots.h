#pragma once

#include <cstdint>

#include "model/round.h"

namespace velk {

// The number of recorded rounds: every slot whose month is not the empty slot's.
int16_t count_rounds(const Slots& history);

// The slot that holds the `number`-th recorded round (from 1), empty slots not counted.
int16_t slot_of_round(const Slots& history, int16_t number);

// The slot a new round goes into: the last empty slot while one exists, else slot 19, whose
// round (the oldest, in date order) is dropped.
int new_round_slot(const Slots& history);

// Puts the round into `slot` and orders the history by date, latest first.
void place_round(Slots& history, const Round& round, int slot);

// The exchange sort by date, latest first; empty slots last.
void sort_by_date(Slots& history);

// The exchange sort by differential, lowest first; empty slots last.
void sort_by_differential(Slots& history);

// True when slot 19 holds a round and the date of `round` is earlier than its.
bool older_than_oldest(const Slots& history, const Round& round);

// The date of slot 0, the newest round's in date order.
Date effective_date(const Slots& history);

}  // namespace velk
