#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/round.h"

namespace velk {

// The pieces of the World Handicap System's rules that whs_record() builds the index from. Every
// figure is in whole tenths, so that each rounding is exact.

// How many of the lowest differentials are averaged, and the adjustment in tenths (0 or less).
struct WhsBand {
  int used = 0;
  int adjustment = 0;
};
// The band for `held` rounds; nullopt below three.
std::optional<WhsBand> whs_band(int held);

// a / b rounded down, and n / d rounded to the nearest whole number with a half up (toward the
// larger), for b, d > 0: C++ division rounds toward zero, and every rounding of the rules is a
// half up.
int64_t floor_div(int64_t a, int64_t b);
int64_t round_half_up(int64_t n, int64_t d);

// The largest index the rules give.
constexpr int kWhsIndexCap = 540;

// Tenths as shown: "12.3", "-0.4".
std::string tenths_text(int tenths);
// The index as shown: "12.3"; a plus index (below zero) as "+1.2".
std::string whs_index_text(int tenths);

// index x slope / 113 + (rating - par), rounded to a whole number, a half up (Rule 6.1a).
int whs_course_handicap(int index_tenths, int16_t slope, int rating_tenths, int par);
// For nine holes (Rule 6.1b): half the index, rounded to a tenth with a half up, in place of the
// index; the rating and par are the nine holes'.
int whs_nine_hole_course_handicap(int index_tenths, int slope, int rating_tenths, int par);
int half_index_tenths(int index_tenths);
// The course handicap as shown: "14"; a plus handicap as "+2".
std::string whole_handicap_text(int handicap);

}  // namespace velk
