/*
 * Feeds remarks_on one round at a time, along with a list of slots in which only the last is
 * filled, and checks which flags come back. The single-flag cases start from a round that raises
 * nothing (85, 72.0, 113 in mid 1996) and move one value just past its limit, so the flag can come
 * only from that value.
 */
#include "model/remarks.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/slots.h"

namespace velk {
namespace {

TEST(Remarks, EachThresholdIsExclusive) {
  Slots twenty = empty_slots();
  // With the other slots empty, this is the round that the dates are measured against. Its score,
  // rating and slope raise no remark themselves.
  twenty[kSlots - 1] = Round{1995, 6, 15, 85, 72.0f, 113, 13.0f};
  auto r = [](int16_t yr, int16_t mn, int16_t da, int16_t net, float rating, int16_t slope) {
    return Round{yr, mn, da, net, rating, slope, 0};
  };
  const std::vector<std::pair<const char*, std::pair<Round, Remarks>>> cases = {
      {"120, 65.0, 100: none", {r(1996, 6, 15, 120, 65.0f, 100), Remarks{}}},
      {"80, 80.0, 130: none", {r(1996, 6, 15, 80, 80.0f, 130), Remarks{}}},
      {"121 is alarmingly high", {r(1996, 6, 15, 121, 72.0f, 113), Remarks{.high_score = true}}},
      {"79 is a great score", {r(1996, 6, 15, 79, 72.0f, 113), Remarks{.great_score = true}}},
      {"64.9 is a low rating", {r(1996, 6, 15, 85, 64.9f, 113), Remarks{.low_rating = true}}},
      {"80.1 is a high rating", {r(1996, 6, 15, 85, 80.1f, 113), Remarks{.high_rating = true}}},
      {"99 is a low slope", {r(1996, 6, 15, 85, 72.0f, 99), Remarks{.low_slope = true}}},
      {"131 is a high slope", {r(1996, 6, 15, 85, 72.0f, 131), Remarks{.high_slope = true}}},
      {"the same day as slot 19 is not older", {r(1995, 6, 15, 85, 72.0f, 113), Remarks{}}},
      {"a day before slot 19 is older", {r(1995, 6, 14, 85, 72.0f, 113), Remarks{.older_than_oldest = true}}},
      {"a year before slot 19 is older", {r(1994, 12, 31, 85, 72.0f, 113), Remarks{.older_than_oldest = true}}},
  };
  for (const auto& [rule, c] : cases) {
    const Remarks m = remarks_on(twenty, c.first), e = c.second;
    // Both lists must name the flags in the same order. A flag added to Remarks goes unchecked
    // until it is in both.
    EXPECT_EQ(std::vector<bool>({m.older_than_oldest, m.high_score, m.great_score, m.low_rating, m.low_slope,
                                 m.high_rating, m.high_slope}),
              std::vector<bool>({e.older_than_oldest, e.high_score, e.great_score, e.low_rating, e.low_slope,
                                 e.high_rating, e.high_slope}))
        << rule;
  }
  EXPECT_FALSE(remarks_on(empty_slots(), r(1970, 1, 1, 85, 72.0f, 113)).older_than_oldest)
      << "no date remark while slot 19 is empty";
}

}  // namespace
}  // namespace velk
