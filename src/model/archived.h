#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/round.h"
#include "model/whs_record.h"

namespace velk {

// How the twenty slots and the archive of every round meet.

// The archive's round for a round of the twenty slots: eighteen holes, no playing conditions.
Round archived(const Round& round);

// An archived round changed to what a round of the slots now says: its holes and playing
// conditions stay, the figures the slots hold are changed.
void change_in_place(Round& archived, const Round& slot);

// The same round of the slots: the same date, score, rating (to the tenth it is recorded with) and
// slope, over the same holes; so a round of the slots and an eighteen-hole round of the archive
// that records it, whatever its playing conditions.
bool same_round(const Round& a, const Round& b);

// Whether a round of the slots is one the entry fields could have taken, and so one the archive
// can hold and the WHS index can use. A hand-edited "scores" may hold others (a slope of 1136);
// they stay in the slots alone.
bool archivable(const Round& round);

// The archive with each archivable round of `twenty` that it lacks added at its end: recorded
// last, so after every round of its date the archive holds. Each round of the slots is matched to
// a round of the archive at most once: two equal rounds recorded are two rounds.
std::vector<Round> with_slots_added(std::vector<Round> archive, const Slots& twenty);

// Where in an archive that holds them (with_slots_added) each slot's round is: of equal rounds,
// the later recorded for the newer slot. Nothing for an empty slot.
std::array<std::optional<std::size_t>, kSlots> archive_places(const Slots& twenty, const std::vector<Round>& archive);

}  // namespace velk
