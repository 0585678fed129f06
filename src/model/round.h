#pragma once

#include <array>
#include <cstdint>

namespace velk {

// One round.
struct sdata {
  int16_t ayr;     // year, four digits
  int16_t amn;     // month
  int16_t ada;     // day
  int16_t anet;    // adjusted score
  float arating;   // course rating
  int16_t aslope;  // course slope
  float ahdiff;    // handicap differential
};

constexpr int kSlots = 20;

// The history: recorded rounds newest first, then the empty slots.
using History = std::array<sdata, kSlots>;

// A slot that holds no round. Screens recognise it by one field each (see below), so every one
// of these values matters.
constexpr sdata kEmptySlot{1980, 88, 88, 190, 0.0f, 0, 50.99f};

// The test of the lists, the sorts and the date remark.
constexpr bool no_round(const sdata& s) { return s.amn == 88; }
// The test of the card's score cells.
constexpr bool no_score(const sdata& s) { return s.anet == 190; }

History empty_history();

}  // namespace velk
