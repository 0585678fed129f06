// The classic index of a history with the slots of the rounds it uses, and as it stood on each
// date of the record.
#include "model/figures.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/slots.h"

namespace velk {
namespace {

// A round of its own date whose differential is `diff`.
Round round_of(int16_t day, float diff) {
  return Round{2024, 5, day, static_cast<int16_t>(80 + day), 72.0f, 113, diff};
}

std::vector<int> used_slots(const Figures& f) {
  std::vector<int> slots;
  for (int s = 0; s < kSlots; ++s)
    if (f.classic_used[s]) slots.push_back(s);
  return slots;
}

TEST(Figures, TheClassicIndexMarksTheSlotsOfTheRoundsItUses) {
  // Twelve rounds in no order of their differentials: the ten lowest are used, so the two of
  // 30.0 and 25.0 (slots 1 and 7) are not.
  const float diffs[] = {12.0f, 30.0f, 5.0f, 18.0f, 9.5f, 11.0f, 14.0f, 25.0f, 7.0f, 16.0f, 10.0f, 13.0f};
  Slots history = empty_slots();
  for (int k = 0; k < 12; ++k) history[k] = round_of(static_cast<int16_t>(28 - k), diffs[k]);
  const Figures f = figures_of(history);
  EXPECT_EQ(f.held, 12);
  ASSERT_TRUE(f.classic.has_value());
  EXPECT_EQ(f.classic->used, 10);
  EXPECT_EQ(used_slots(f), (std::vector<int>{0, 2, 3, 4, 5, 6, 8, 9, 10, 11}));
  EXPECT_EQ(index_text(f.classic->index), "11.09") << "0.96 of the ten lowest's mean, 11.55";
}

TEST(Figures, OfTwoEqualRoundsAtTheEdgeOfTheTenOnlyOneIsUsed) {
  Slots history = empty_slots();
  for (int k = 0; k < 9; ++k) history[k] = round_of(static_cast<int16_t>(20 - k), 5.0f + k);
  history[9] = history[10] = round_of(1, 20.0f);  // the tenth lowest, twice
  const Figures f = figures_of(history);
  EXPECT_EQ(f.classic_used[9] + f.classic_used[10], 1);
  EXPECT_EQ(used_slots(f).size(), 10u);
}

TEST(Figures, WithoutRoundsThereIsNoIndex) {
  const Figures f = figures_of(empty_slots());
  EXPECT_EQ(f.held, 0);
  EXPECT_FALSE(f.classic.has_value());
  EXPECT_TRUE(used_slots(f).empty());
}

TEST(Figures, TheTrendHasOnePointADateFromTheRoundsOfThatDateAndBefore) {
  // Out of date order, two rounds on the 10th in slots apart.
  Slots history = empty_slots();
  history[0] = round_of(10, 12.0f);
  history[1] = round_of(3, 20.0f);
  history[2] = round_of(17, 4.0f);
  history[3] = round_of(10, 8.0f);
  history[3].score = 99;
  const std::vector<TrendPoint> trend = trend_of(history);
  ASSERT_EQ(trend.size(), 3u);
  struct Point {
    int16_t day, held;
    std::vector<int> rounds;  // the slots of `history` whose rounds stood by then
  } points[] = {{3, 1, {1}}, {10, 3, {0, 1, 3}}, {17, 4, {0, 1, 2, 3}}};
  for (std::size_t k = 0; k < trend.size(); ++k) {
    EXPECT_EQ(trend[k].date, (Date{2024, 5, points[k].day})) << k;
    EXPECT_EQ(trend[k].figures.held, points[k].held) << k;
    Slots by_then = empty_slots();
    int at = 0;
    for (int slot : points[k].rounds) by_then[at++] = history[slot];
    ASSERT_TRUE(trend[k].figures.classic.has_value()) << k;
    EXPECT_EQ(trend[k].figures.classic->index, figures_of(by_then).classic->index) << k;
  }
}

}  // namespace
}  // namespace velk
