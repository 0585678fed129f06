/*
 * Checks the classic handicap index in three steps: how many rounds count, the average and index
 * worked out from a set of differentials, and the text shown for an index. The middle test follows
 * the whole path: a history is built, sorted by differential and averaged, and both figures are
 * compared as printed text, so the rounding is tested along with the sums.
 */
#include "model/classic_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/format.h"
#include "model/slots.h"
#include "support/cases.h"

namespace velk {
namespace {

using test::for_each_case;

// Puts `diffs[k]` in slot k and leaves the remaining slots empty. The day counts down from 28, so
// slot 0 holds the latest round and a list longer than 28 would reach day 0.
Slots with_differentials(const std::vector<float>& diffs) {
  Slots history = empty_slots();
  int16_t day = 28;
  for (std::size_t k = 0; k < diffs.size(); ++k)
    history[k] = Round{1996, 6, day--, static_cast<int16_t>(80 + k), 72.0f, 113, diffs[k]};
  return history;
}

TEST(Index, TheBandsOfRoundsUsed) {
  struct Case {
    const char* rule;
    int count, used;
  } cases[] = {{"one round: itself", 1, 1}, {"four: the best one", 4, 1},     {"five: all five", 5, 5},
               {"ten: all ten", 10, 10},    {"eleven: the best ten", 11, 10}, {"twenty: the best ten", 20, 10}};
  for (const Case& c : cases) EXPECT_EQ(rounds_used(c.count), c.used) << c.rule;
}

TEST(Index, AverageAndIndexAsShown) {
  struct Case {
    const char* what;
    std::vector<float> diffs;  // as stored, in any order
    const char* average;
    const char* index;
  } cases[] = {
      {"seven rounds: the mean of all, times 0.96",
       {10.00f, 12.00f, 14.00f, 16.00f, 18.00f, 20.00f, 22.00f},
       "16.00",
       "15.36"},
      {"summed in single precision from the lowest up (in double, or downwards, 17.69)",
       {28.69f, 5.37f, 27.48f, 5.74f, 22.15f, 5.93f, 21.55f, 19.64f, 20.41f, 19.99f},
       "17.70",
       "16.99"},
      {"a negative index is a plus handicap", {-3.00f, -2.00f, -1.25f, 0.50f, -0.50f}, "-1.25", "+1.20"},
      {"a negative index under 0.005 is +0.00", {-0.02f, 0.00f, 0.00f, 0.00f, 0.00f}, "-0.00", "+0.00"},
      {"an index of 0 is 0.00 after a blank", {0.00f}, " 0.00", " 0.00"},
      {"eight rounds", {21.49f, 11.94f, 8.99f, 8.64f, 8.05f, 8.03f, 6.08f, 5.88f}, " 9.89", " 9.49"},
      {"a wide index is shown whole", {120.00f}, "120.00", "115.20"},
      {"a wide plus handicap", {-12.00f}, "-12.00", "+11.52"},
      {"0.96 as a double; the float constant 0.96f shows 1.06", {1.109375f}, " 1.11", " 1.07"},
  };
  for_each_case(cases, [&](const Case& c) {
    Slots history = with_differentials(c.diffs);
    // Sorting comes first because the differentials are summed from the lowest up. The count tells
    // how many slots are filled. For -3.00, -2.00, -1.25, 0.50 and -0.50 the mean is -6.25 / 5 =
    // -1.25; times 0.96 it is -1.20, shown as +1.20.
    sort_by_differential(history);
    const IndexFigures f = handicap_index(history, static_cast<int16_t>(c.diffs.size()));
    EXPECT_EQ(format("%5.2f", f.average), c.average);
    EXPECT_EQ(index_text(f.index), c.index);
  });
}

TEST(Index, TheIndexFieldAsShown) {
  struct Case {
    const char* rule;
    float index;
    const char* shown;
  } cases[] = {{"an exact half goes to the even neighbour", 1.125f, " 1.12"},
               {"and up when that is even", 1.375f, " 1.38"},
               {"a plus handicap rounds its magnitude", -1.125f, "+1.12"},
               {"a tiny plus handicap", -0.001f, "+0.00"},
               {"zero", 0.0f, " 0.00"},
               {"a minimum width, not a maximum", 99.995f, "100.00"},
               {"a wide plus handicap", -10.0f, "+10.00"}};
  for (const Case& c : cases) EXPECT_EQ(index_text(c.index), c.shown) << c.rule;
}

}  // namespace
}  // namespace velk
