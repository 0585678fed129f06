#pragma once

#include <array>
#include <cstdint>

#include "model/date.h"

namespace velk {

// One round, as the screens, the twenty slots of "scores" and the archive of every round hold it.
// The twenty slots' file stores each figure as the screens read it (16-bit whole numbers, the
// rating and the differential as 32-bit floats), since the classic index's roundings depend on
// those forms; the archive stores the rating in tenths (rating_tenths()), which the rating's float
// gives back exactly for every rating with one decimal.
struct Round {
  Date date;
  int16_t score = 0;        // adjusted gross score
  float rating = 0;         // course rating
  int16_t slope = 0;        // course slope
  float differential = 0;   // (score - rating) x 113 / slope, as the twenty slots hold it
  int16_t holes = 18;       // 18, or 9 (which the twenty slots never hold)
  int16_t pcc = 0;          // the playing conditions calculation of its day, in strokes

  // The rating as it is recorded, to the nearest tenth.
  int rating_tenths() const;
  // Every figure alike, the floats' bits included.
  bool operator==(const Round&) const = default;
};

// A rating to the nearest tenth, a half away from zero; and the rating a number of tenths is, as
// the rating field reads its text. The two forms meet here alone.
int rating_tenths(float rating);
float rating_of_tenths(int tenths);

// (score - rating) * 113 / slope in extended precision, rounded once to float: the differential
// the review shows and the twenty slots keep.
float handicap_differential(int16_t score, float rating, int16_t slope);

// The round a line of the archive records: its rating in tenths, its differential computed as
// the screens compute one.
Round archive_round(Date date, int holes, int score, int rating_tenths, int slope, int pcc);

// The same round in the archive's eyes: every column the archive holds (the date, the holes, the
// score, the rating to the tenth, the slope and the playing conditions).
bool same_in_archive(const Round& a, const Round& b);

constexpr int kSlots = 20;

// The twenty slots: recorded rounds newest first, then the empty slots.
using Slots = std::array<Round, kSlots>;

// A slot that holds no round. Screens recognise it by one field each (see below), so every one
// of these values matters.
constexpr Round kEmptySlot{{1980, 88, 88}, 190, 0.0f, 0, 50.99f};

// The test of the lists, the sorts and the date remark.
constexpr bool no_round(const Round& s) { return s.date.month == 88; }
// The test of the card's score cells.
constexpr bool no_score(const Round& s) { return s.score == 190; }

Slots empty_slots();

}  // namespace velk
