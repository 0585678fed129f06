#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "model/round.h"

namespace velk {

// The World Handicap System's index over the golfer's whole archive: nine-hole rounds, the
// playing conditions, exceptional scores, the low index and its caps. Every figure is in whole
// tenths, and every rounding is done on exact fractions.

// Which cap lowered the index: kHard only where the hard cap lowered it.
enum class WhsCap { kNone, kSoft, kHard };

// How a round came to give a differential, or why it gives none.
enum class RoundUse {
  kEighteenHoles,
  kNineWithIndex,  // its nine holes plus the nine expected of the index in effect
  kNinePaired,     // combined with another nine played with no index in effect
  kNineWaiting,    // played with no index in effect, and no partner yet
  kNineNeverUsed,  // still waiting when the golfer got an index
};

struct RoundOutcome {
  RoundUse use = RoundUse::kEighteenHoles;
  // The eighteen-hole differential the round gives, before any reduction; both rounds of a pair
  // show the pair's. Empty while a nine waits, and for a nine never used.
  std::optional<int> differential_tenths;
  // What that differential lost to exceptional scores (its own included), 0 or less.
  int reduced_by_tenths = 0;
  // The reduction this round made as an exceptional score: 0, -10 or -20.
  int exceptional_tenths = 0;
  // The other nine of a pair, by position in the archive. The pair's differential takes the
  // later round's place (by date, then as recorded).
  std::optional<std::size_t> partner;
  std::optional<int> index_in_effect_tenths;  // the index the round's day found
  std::optional<int> index_tenths_after_day;  // the index revised at the end of its day
};

// The revision at the end of one day on which rounds were played.
struct DayIndex {
  std::chrono::year_month_day day;  // a 29 February of a common year is counted as 1 March
  std::optional<int> index_tenths;
  // Once the record holds twenty: the lowest index calculated on the 365 days before the latest
  // score the record held before this day's, or the index in effect where none was.
  std::optional<int> low_index_tenths;
  WhsCap cap = WhsCap::kNone;
  int differentials = 0;  // in the scoring record
  bool changed = false;   // differs from the index in effect on that day (none to some included)
};

// Where the archive leaves the golfer: the index in effect from the day after the last round.
struct WhsStanding {
  // The average of the lowest differentials less the count's adjustment, to a tenth: the index
  // before the caps.
  std::optional<int> calculated_tenths;
  std::optional<int> index_tenths;
  std::optional<int> low_index_tenths;
  WhsCap cap = WhsCap::kNone;
  // The reductions made by the exceptional rounds whose differentials are still in the scoring
  // record, added up.
  int exceptional_tenths = 0;
  int differentials = 0;   // in the scoring record, at most twenty
  int nine_hole_used = 0;  // nine-hole rounds behind the scoring record's differentials
  // The rounds of the scoring record by position in the archive, oldest first (a pair by its
  // later round), and those the index averaged, lowest first (of equal ones, the older).
  std::vector<std::size_t> scoring_record;
  std::vector<std::size_t> averaged;
};

struct WhsRecord {
  std::vector<RoundOutcome> rounds;  // in the archive's order
  std::vector<DayIndex> revisions;   // one for each day of play, oldest first
  WhsStanding now;
};

// The record of an archive given in the order recorded, oldest first. It takes the rounds by
// date, those of one date in the order recorded; a 29 February that the year lacks counts as
// 1 March, before the rounds dated 1 March.
WhsRecord whs_record(std::span<const Round> archive);

// The same, where some rounds' scores wait on the index in effect on their day (a round posted
// from its hole scores): `at_start` is told of each round, by position, just before the walk takes
// it, with the index then in effect, and may change that round's figures (not its date or holes)
// through the caller's own hold of `archive`.
using RoundStart = std::function<void(std::size_t position, std::optional<int> index_in_effect_tenths)>;
WhsRecord whs_record(std::span<const Round> archive, const RoundStart& at_start);

// The index in effect on `day` (Rule 5.4: a revision counts from the day after the day of play):
// the last revision of a day before it, none before the first.
std::optional<int> index_in_effect_on(const WhsRecord& record, Date day);

}  // namespace velk
