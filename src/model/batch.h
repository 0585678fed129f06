#pragma once

#include <span>
#include <vector>

#include "model/round.h"
#include "model/whs_record.h"

namespace velk {

// What recording a batch of rounds from a file did to the archive of every round and to the
// twenty slots.
struct BatchCounts {
  int recorded = 0;      // new to the archive
  int already = 0;       // the archive holds as many copies as the batch: skipped
  int archive_only = 0;  // eighteen-hole rounds older than all twenty held: the archive's alone
  int nine_hole = 0;     // nine-hole rounds, which only the archive holds
  int left_twenty = 0;   // rounds the twenty held before, pushed out by newer ones
};

// Records `rows` in their order: each new one joins the archive (appended to `added`), and an
// eighteen-hole one is placed in the twenty as a typed one is, by date: the twenty then hold the
// twenty newest rounds by date of those they held and those the batch gives. A round older than
// all twenty of a full record stays out of them. `archive` is the archive before the batch.
// Equal rounds are rounds: a row k times in the batch and j times in the archive adds k - j
// copies where k > j (the first j of the batch's are the ones recorded), so that a batch given
// twice records nothing the second time and an erase's backup gives back every round. Rounds
// typed (`typed`) are each a round played, and are all recorded.
enum class Rows { kMerged, kTyped };
BatchCounts record_batch(Slots& twenty, const std::vector<Round>& archive, std::span<const Round> rows,
                         std::vector<Round>& added, Rows rows_are = Rows::kMerged);

// Which of `rows` a merged batch finds recorded already (as record_batch counts them): for each
// row, true where the archive holds a copy not matched to an earlier row.
std::vector<bool> recorded_already(const std::vector<Round>& archive, std::span<const Round> rows);

// The round of the twenty slots an eighteen-hole archived round is: its differential as
// recording computes it (the playing conditions count only in the WHS differential).
Round slot_round(const Round& round);

}  // namespace velk
