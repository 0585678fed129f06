// The twenty slots without any screen: each table row names the rule it checks.
#include "model/slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace velk {
namespace {

// Rating, slope and differential are the same for all rounds made here, so tests using it can tell
// them apart only by date and score.
Round round_of(int16_t yr, int16_t mn, int16_t da, int16_t net = 85) { return {yr, mn, da, net, 72.0f, 113, 0.0f}; }

// One entry for each slot, empty ones included, so comparing two results also compares where the
// empty slots are. Rating, slope and differential are left out and need checks of their own.
std::vector<std::vector<int>> dates(const Slots& history) {
  std::vector<std::vector<int>> out;
  for (const Round& s : history) out.push_back({s.date.year, s.date.month, s.date.day, s.score});
  return out;
}

TEST(Slots, OnlyTheMonthTellsAnEmptySlot) {
  Slots history = empty_slots();
  history[0] = round_of(1995, 12, 10);
  history[2] = round_of(1995, 11, 10);
  history[5] = round_of(1995, 10, 10);
  history[7] = Round{1980, 7, 88, 190, 0.0f, 0, 50.99f};  // the marker but for its month: a round
  EXPECT_EQ(count_rounds(history), 4);
  struct Case {
    const char* rule;
    int16_t rr, slot;
  } cases[] = {{"round 1 is the first recorded slot", 1, 0},
               {"an empty slot between rounds takes no number", 2, 2},
               {"numbers count recorded slots in slot order", 3, 5},
               {"a slot with any month but 88 is a round", 4, 7}};
  // Round numbers start at 1 while slots start at 0. With rounds in slots 0, 2, 5 and 7, number 3
  // is the third recorded slot, which is slot 5.
  for (const Case& c : cases) EXPECT_EQ(slot_of_round(history, c.rr), c.slot) << c.rule;
}

// The choice goes by position, not by date: the highest empty slot, or slot 19 when none is empty.
// That slot holds the oldest round only if the history is already sorted latest first.
TEST(Slots, ANewRoundTakesTheLastEmptySlotElseTheOldestRound) {
  struct Case {
    const char* rule;
    std::vector<int> recorded;  // slots holding rounds
    int slot;
  } cases[] = {
      {"stored order: slot 19 is the first empty slot from the end", {0, 1, 2}, 19},
      {"an empty history", {}, 19},
      {"empty slots before rounds: the last empty one", {15, 16, 17, 18, 19}, 14},
      {"a garbage first line among twenty: that slot",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
       0},
      {"twenty rounds: slot 19, whose round goes",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
       19},
  };
  for (const Case& c : cases) {
    Slots history = empty_slots();
    // Days rise with the slot number, so in the case of twenty rounds slot 19 holds the latest
    // date, June 20, and is still the one chosen.
    for (int s : c.recorded) history[s] = round_of(1995, 6, static_cast<int16_t>(1 + s));
    EXPECT_EQ(new_round_slot(history), c.slot) << c.rule;
  }
}

TEST(SortByDate, LatestFirstThenEmptySlotsWhateverTheYear) {
  Slots history = empty_slots();
  history[1] = round_of(1995, 12, 1);
  history[3] = round_of(1975, 1, 1);  // older than the empty slots' year 1980, still before them
  history[4] = round_of(1996, 1, 1);
  history[7] = round_of(1995, 6, 30);
  history[19] = round_of(1995, 7, 1);
  sort_by_date(history);
  Slots expected = empty_slots();
  expected[0] = round_of(1996, 1, 1);
  expected[1] = round_of(1995, 12, 1);
  expected[2] = round_of(1995, 7, 1);
  expected[3] = round_of(1995, 6, 30);
  expected[4] = round_of(1975, 1, 1);
  EXPECT_EQ(dates(history), dates(expected));
  // effective_date reads slot 0, so it gives the latest round's date only once the history is
  // sorted by date.
  EXPECT_EQ(effective_date(history).year, 1996) << "the effective date is slot 0's";
  EXPECT_EQ(effective_date(history).month, 1);
  EXPECT_EQ(effective_date(history).day, 1);
}

TEST(SortByDate, RoundsOfOneDateStayInTheExchangeOrder) {
  // Slot 0's round changes places with the newer one in slot 2 and so jumps over its twin.
  Slots history = empty_slots();
  history[0] = round_of(1995, 6, 1, 81);
  history[1] = round_of(1995, 6, 1, 82);
  history[2] = round_of(1996, 1, 1, 83);
  // Equal dates do not change places when compared. Slot 0 leaves 82 alone, then swaps with 83,
  // giving 83, 82, 81; a stable sort would give 83, 81, 82.
  sort_by_date(history);
  EXPECT_EQ(history[0].score, 83);
  EXPECT_EQ(history[1].score, 82);
  EXPECT_EQ(history[2].score, 81);
}

TEST(PlaceRound, IntoTheGivenSlotThenSortedWithAllSevenFields) {
  Slots history = empty_slots();
  history[0] = round_of(1996, 3, 1);
  history[1] = round_of(1996, 2, 1);
  history[2] = round_of(1996, 1, 1);
  // The round put into slot 0 is older than the other two, so the sort inside place_round moves it
  // to slot 2 and the others up by one. Slot 3 staying empty shows that the old round was
  // replaced, not kept beside the new one.
  place_round(history, Round{1995, 12, 24, 99, 70.5f, 140, 9.75f}, 0);  // a change of slot 0
  EXPECT_EQ(dates(history)[0], (std::vector<int>{1996, 2, 1, 85}));
  EXPECT_EQ(dates(history)[1], (std::vector<int>{1996, 1, 1, 85}));
  const Round& moved = history[2];
  EXPECT_EQ(std::vector<int>({moved.date.year, moved.date.month, moved.date.day, moved.score, moved.slope}),
            std::vector<int>({1995, 12, 24, 99, 140}));
  // 70.5 and 9.75 are exact in binary, so plain equality is right for these floats.
  EXPECT_EQ(moved.rating, 70.5f);
  EXPECT_EQ(moved.differential, 9.75f);
  EXPECT_TRUE(no_round(history[3]));
}

TEST(SortByDifferential, TheExchangeSortLeavesEqualDifferentialsWhereItPutsThem) {
  // Slots: A 20.00, empty, B 10.00, C 20.00, D 10.00. The exchanges leave B D C A: C ahead of
  // A, which a stable sort would not do.
  Slots history = empty_slots();
  history[0] = Round{1996, 6, 5, 81, 72.0f, 113, 20.00f};
  history[2] = Round{1996, 6, 4, 82, 72.0f, 113, 10.00f};
  history[3] = Round{1996, 6, 3, 83, 72.0f, 113, 20.00f};
  history[4] = Round{1996, 6, 2, 84, 72.0f, 113, 10.00f};
  // Each position is compared with all later slots and swaps at once on a smaller differential.
  // Position 0 swaps A with B, giving B, empty, A, C, D. Position 1 takes A, then swaps it for D,
  // giving B, D, empty, C, A. Position 2 takes C, and position 3 takes A, leaving the empty slot
  // behind the rounds.
  sort_by_differential(history);
  std::vector<int> order;
  for (int k = 0; k < 5; ++k) order.push_back(history[k].score);
  EXPECT_EQ(order, (std::vector<int>{82, 84, 83, 81, 190}));
  EXPECT_EQ(history[1].date.day, 2);  // whole slots move
  EXPECT_FLOAT_EQ(history[1].differential, 10.00f);
}

// An empty slot carries the differential 50.99. Sorting by that number alone would put the empty
// slots ahead of the rounds with 51.0 and 120.0, so emptiness has to be decided before
// differentials are compared.
TEST(SortByDifferential, RoundsAboveTheMarkersDifferentialStillComeFirst) {
  Slots history = empty_slots();
  history[3] = Round{1996, 6, 5, 120, 60.0f, 55, 120.0f};
  history[6] = Round{1996, 6, 4, 110, 60.0f, 55, 51.0f};
  sort_by_differential(history);
  EXPECT_EQ(history[0].differential, 51.0f);
  EXPECT_EQ(history[1].differential, 120.0f);
  EXPECT_TRUE(no_round(history[2]));
}

}  // namespace
}  // namespace velk
