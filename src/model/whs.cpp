/*
 * Turns a count of differentials into an averaging band, and an index into course handicaps and
 * display text. Every division that must round goes through round_half_up, which rests on
 * floor_div, so figures stay whole until they are printed.
 */
#include "model/whs.h"

#include <algorithm>
#include <vector>

#include "base/format.h"

namespace velk {

// Only a negative a with a remainder needs the extra 1: -7 / 2 truncates to -3 and becomes -4.
int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }

// Adds half of d before flooring, doubled throughout to stay whole: -5 over 2 becomes floor(-8 /
// 4) = -2.
int64_t round_half_up(int64_t n, int64_t d) { return floor_div(2 * n + d, 2 * d); }

std::optional<WhsBand> whs_band(int held) {
  if (held < 3) return std::nullopt;
  if (held == 3) return WhsBand{1, -20};
  if (held == 4) return WhsBand{1, -10};
  if (held == 5) return WhsBand{1, 0};
  if (held == 6) return WhsBand{2, -10};
  if (held <= 8) return WhsBand{2, 0};
  if (held <= 11) return WhsBand{3, 0};
  if (held <= 14) return WhsBand{4, 0};
  if (held <= 16) return WhsBand{5, 0};
  if (held <= 18) return WhsBand{6, 0};
  if (held == 19) return WhsBand{7, 0};
  return WhsBand{8, 0};
}

std::string tenths_text(int tenths) {
  int magnitude = tenths < 0 ? -tenths : tenths;
  // The sign is printed apart because -4 / 10 is 0 and would lose it.
  return format("%s%d.%d", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

std::string whs_index_text(int tenths) {
  return tenths < 0 ? format("+%s", tenths_text(-tenths).c_str()) : tenths_text(tenths);
}

int whs_course_handicap(int index_tenths, int16_t slope, int rating_tenths, int par) {
  // In 1130ths: index tenths x slope + 113 x (rating tenths - 10 x par).
  int64_t n = int64_t{index_tenths} * slope + 113 * (int64_t{rating_tenths} - 10 * int64_t{par});
  return static_cast<int>(round_half_up(n, 1130));
}

// 123 gives 62, but -123 gives -61.
int half_index_tenths(int index_tenths) { return static_cast<int>(round_half_up(index_tenths, 2)); }

int whs_nine_hole_course_handicap(int index_tenths, int slope, int rating_tenths, int par) {
  return whs_course_handicap(half_index_tenths(index_tenths), static_cast<int16_t>(slope), rating_tenths, par);
}

std::string whole_handicap_text(int handicap) {
  return handicap < 0 ? format("+%d", -handicap) : format("%d", handicap);
}

}  // namespace velk
