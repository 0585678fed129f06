// The rules of the record, without any screen: each table row names the rule it checks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/format.h"
#include "model/card_cells.h"
#include "model/fields.h"
#include "model/slots.h"
#include "model/classic_index.h"
#include "model/remarks.h"
#include "model/round.h"

namespace velk {
namespace {

Round round_of(int16_t yr, int16_t mn, int16_t da, int16_t net = 85) { return {yr, mn, da, net, 72.0f, 113, 0.0f}; }

std::vector<std::vector<int>> dates(const Slots& history) {
  std::vector<std::vector<int>> out;
  for (const Round& s : history) out.push_back({s.date.year, s.date.month, s.date.day, s.score});
  return out;
}

Slots with_differentials(const std::vector<float>& diffs) {
  Slots history = empty_slots();
  int16_t day = 28;
  for (std::size_t k = 0; k < diffs.size(); ++k)
    history[k] = Round{1996, 6, day--, static_cast<int16_t>(80 + k), 72.0f, 113, diffs[k]};
  return history;
}

// --- The differential ------------------------------------------------------------------------

TEST(Differential, ExtendedPrecisionRoundedOnceToFloat) {
  struct Case {
    const char* rule;
    int16_t net;
    float rating;
    int16_t slope;
    float hdiff;  // exactly
  } cases[] = {
      {"the product before the division", 92, 71.3f, 128, 18.2742157f},
      {"a score under the rating is negative", 70, 72.0f, 113, -2.0f},
      {"not single precision, which gives -1.43818331", 60, 60.7f, 55, -1.43818343f},
      {"six characters and more are held whole", 18, 90.0f, 55, -147.927277f},
  };
  for (const Case& c : cases) EXPECT_EQ(handicap_differential(c.net, c.rating, c.slope), c.hdiff) << c.rule;
}

// --- Counting, placing and sorting -----------------------------------------------------------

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
  for (const Case& c : cases) EXPECT_EQ(slot_of_round(history, c.rr), c.slot) << c.rule;
}

TEST(Slots, ANewRoundTakesTheLastEmptySlotElseTheOldestRound) {
  struct Case {
    const char* rule;
    std::vector<int> recorded;  // slots holding rounds
    int slot;
  } cases[] = {
      {"stored order: slot 19 is the first empty slot from the end", {0, 1, 2}, 19},
      {"an empty history", {}, 19},
      {"empty slots before rounds: the last empty one", {15, 16, 17, 18, 19}, 14},
      {"a garbage first line among twenty: that slot", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 0},
      {"twenty rounds: slot 19, whose round goes", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 19},
  };
  for (const Case& c : cases) {
    Slots history = empty_slots();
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
  place_round(history, Round{1995, 12, 24, 99, 70.5f, 140, 9.75f}, 0);  // a change of slot 0
  EXPECT_EQ(dates(history)[0], (std::vector<int>{1996, 2, 1, 85}));
  EXPECT_EQ(dates(history)[1], (std::vector<int>{1996, 1, 1, 85}));
  const Round& moved = history[2];
  EXPECT_EQ(std::vector<int>({moved.date.year, moved.date.month, moved.date.day, moved.score, moved.slope}),
            std::vector<int>({1995, 12, 24, 99, 140}));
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
  sort_by_differential(history);
  std::vector<int> order;
  for (int k = 0; k < 5; ++k) order.push_back(history[k].score);
  EXPECT_EQ(order, (std::vector<int>{82, 84, 83, 81, 190}));
  EXPECT_EQ(history[1].date.day, 2);  // whole slots move
  EXPECT_FLOAT_EQ(history[1].differential, 10.00f);
}

TEST(SortByDifferential, RoundsAboveTheMarkersDifferentialStillComeFirst) {
  Slots history = empty_slots();
  history[3] = Round{1996, 6, 5, 120, 60.0f, 55, 120.0f};
  history[6] = Round{1996, 6, 4, 110, 60.0f, 55, 51.0f};
  sort_by_differential(history);
  EXPECT_EQ(history[0].differential, 51.0f);
  EXPECT_EQ(history[1].differential, 120.0f);
  EXPECT_TRUE(no_round(history[2]));
}

// --- The remarks -----------------------------------------------------------------------------

TEST(Remarks, EachThresholdIsExclusive) {
  Slots twenty = empty_slots();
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
    EXPECT_EQ(std::vector<bool>({m.older_than_oldest, m.high_score, m.great_score, m.low_rating, m.low_slope,
                                 m.high_rating, m.high_slope}),
              std::vector<bool>({e.older_than_oldest, e.high_score, e.great_score, e.low_rating, e.low_slope,
                                 e.high_rating, e.high_slope}))
        << rule;
  }
  EXPECT_FALSE(remarks_on(empty_slots(), r(1970, 1, 1, 85, 72.0f, 113)).older_than_oldest)
      << "no date remark while slot 19 is empty";
}

// --- The index -------------------------------------------------------------------------------

TEST(Index, TheBandsOfRoundsUsed) {
  struct Case {
    const char* rule;
    int count, used;
  } cases[] = {{"one round: itself", 1, 1},   {"four: the best one", 4, 1},  {"five: all five", 5, 5},
               {"ten: all ten", 10, 10},      {"eleven: the best ten", 11, 10}, {"twenty: the best ten", 20, 10}};
  for (const Case& c : cases) EXPECT_EQ(rounds_used(c.count), c.used) << c.rule;
}

TEST(Index, AverageAndIndexAsShown) {
  struct Case {
    const char* rule;
    std::vector<float> diffs;  // as stored, in any order
    const char* average;
    const char* index;
  } cases[] = {
      {"seven rounds: the mean of all, times 0.96", {10.00f, 12.00f, 14.00f, 16.00f, 18.00f, 20.00f, 22.00f}, "16.00", "15.36"},
      {"summed in single precision from the lowest up (in double, or downwards, 17.69)",
       {28.69f, 5.37f, 27.48f, 5.74f, 22.15f, 5.93f, 21.55f, 19.64f, 20.41f, 19.99f}, "17.70", "16.99"},
      {"a negative index is a plus handicap", {-3.00f, -2.00f, -1.25f, 0.50f, -0.50f}, "-1.25", "+1.20"},
      {"a negative index under 0.005 is +0.00", {-0.02f, 0.00f, 0.00f, 0.00f, 0.00f}, "-0.00", "+0.00"},
      {"an index of 0 is 0.00 after a blank", {0.00f}, " 0.00", " 0.00"},
      {"eight rounds", {21.49f, 11.94f, 8.99f, 8.64f, 8.05f, 8.03f, 6.08f, 5.88f}, " 9.89", " 9.49"},
      {"a wide index is shown whole", {120.00f}, "120.00", "115.20"},
      {"a wide plus handicap", {-12.00f}, "-12.00", "+11.52"},
      {"0.96 as a double; the float constant 0.96f shows 1.06", {1.109375f}, " 1.11", " 1.07"},
  };
  for (const Case& c : cases) {
    Slots history = with_differentials(c.diffs);
    sort_by_differential(history);
    const IndexFigures f = handicap_index(history, static_cast<int16_t>(c.diffs.size()));
    EXPECT_EQ(format("%5.2f", f.average), c.average) << c.rule;
    EXPECT_EQ(index_text(f.index), c.index) << c.rule;
  }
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

// --- The course handicap and the card --------------------------------------------------------

TEST(CourseHandicap, MultipliesFirstInExtendedPrecision) {
  struct Case {
    const char* rule;
    int16_t slope;
    float index, handicap;
  } cases[] = {
      {"slope 113 gives the index", 113, 16.987201690673828f, 16.987201690673828f},
      {"slope 113 gives a plus index back", 113, -1.2000000476837158f, -1.2000000476837158f},
      {"not single precision, which gives 18.79115105", 125, 16.987201690673828f, 18.791152954101562f},
      {"multiply first: dividing first gives 21.06902504", 155, 15.359999656677246f, 21.069026947021484f},
      {"an exact half", 125, 9.491999626159668f, 10.5f},
      {"another exact half", 125, 6.78000020980835f, 7.5f},
  };
  for (const Case& c : cases) EXPECT_EQ(course_handicap(c.slope, c.index), c.handicap) << c.rule;
}

TEST(CourseHandicap, AsShown) {
  struct Case {
    const char* rule;
    float handicap;
    const char* shown;
  } cases[] = {{"a half goes to the even neighbour", 12.5f, "12"}, {"and up to an even one", 13.5f, "14"},
               {"0.5 is 0", 0.5f, " 0"},           {"1.5 is 2", 1.5f, " 2"},
               {"a plus handicap", -2.6f, "+3"},   {"a small plus handicap is +0", -0.3f, "+0"},
               {"-0.5 is +0", -0.5f, "+0"},        {"a wide plus handicap", -12.5f, "+12"},
               {"zero after a blank", 0.0f, " 0"}, {"11.0619", 11.0619f, "11"},
               {"one digit after a blank", 8.407f, " 8"}, {"a minimum width", 158.02f, "158"}};
  for (const Case& c : cases) EXPECT_EQ(course_handicap_text(c.handicap), c.shown) << c.rule;
}

TEST(Card, CellsFromTheStoredOrderAndMarksForTheTenBest) {
  Slots history = empty_slots();
  const int16_t scores[] = {90, 85, 90, 190, 80};
  for (int k = 0; k < 5; ++k) history[k] = Round{1996, 6, static_cast<int16_t>(20 - k), scores[k], 72.0f, 113, 10.0f + k};
  CardCells card_cells{};
  fill_card_cells(history, card_cells);
  sort_by_differential(history);
  // Differential order: 90 (slot 0), 85, 90 (slot 2), 190, 80.
  history[1].score = 999;  // a typed 999 is a score like any other; a spent row never matches it
  card_cells[1].score = 999;
  mark_card(card_cells, history);
  struct Case {
    const char* rule;
    int cell;
    int16_t score;
    char mark;
  } cases[] = {
      {"a score among the ten best is marked", 0, 90, '*'},
      {"999 matches 999, not a spent row", 1, 999, '*'},
      {"a score held twice is marked as often as it is among the best", 2, 90, '*'},
      {"a round with score 190 gets a cell of 0, never marked", 3, 0, ' '},
      {"the fifth round", 4, 80, '*'},
      {"an empty slot's cell is 0, never marked", 5, 0, ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card_cells[c.cell].score, c.score) << c.rule;
    EXPECT_EQ(card_cells[c.cell].mark, c.mark) << c.rule;
  }
}

// --- The typed values ------------------------------------------------------------------------

TEST(RatingRule, EveryTenthIsTheNearestSinglePrecisionValue) {
  for (int tenths = 600; tenths <= 900; ++tenths) {
    std::string word = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    auto r = parse_rating(word);
    ASSERT_TRUE(r) << word;
    EXPECT_EQ(*r, std::stof(word)) << word;
  }
}

TEST(RoundNumberRule, TheFirstTwoCharactersFromOneToTheCount) {
  struct Case {
    const char* rule;
    const char* word;
    int count;
    int number;  // 0 when refused
  } cases[] = {{"a number in range", "4", 4, 4},   {"a leading zero", "04", 4, 4},
               {"past the count", "5", 4, 0},      {"zero", "0", 4, 0},
               {"two zeros", "00", 4, 0},          {"only two characters count", "12abc", 20, 12},
               {"a third digit is ignored", "123", 20, 12}, {"a letter second", "1x", 20, 0},
               {"a letter first", "x1", 20, 0},    {"a sign", "-1", 20, 0}};
  for (const Case& c : cases) EXPECT_EQ(parse_round_number(c.word, c.count).value_or(0), c.number) << c.rule;
}

}  // namespace
}  // namespace velk
