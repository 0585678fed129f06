#pragma once

#include <array>
#include <cstdint>

namespace velk {

// One round.
struct Round {
  int16_t year;     // year, four digits
  int16_t month;     // month
  int16_t day;     // day
  int16_t score;    // adjusted score
  float rating;   // course rating
  int16_t slope;  // course slope
  float differential;    // handicap differential
};

constexpr int kSlots = 20;

// The history: recorded rounds newest first, then the empty slots.
using History = std::array<Round, kSlots>;

// A slot that holds no round. Screens recognise it by one field each (see below), so every one
// of these values matters.
constexpr Round kEmptySlot{1980, 88, 88, 190, 0.0f, 0, 50.99f};

// The test of the lists, the sorts and the date remark.
constexpr bool no_round(const Round& s) { return s.month == 88; }
// The test of the card's score cells.
constexpr bool no_score(const Round& s) { return s.score == 190; }

History empty_history();

}  // namespace velk
