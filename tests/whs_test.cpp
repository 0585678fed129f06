#include "model/whs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/slots.h"
#include "model/whs_record.h"

namespace velk {
namespace {

// What a test states of a round; the differential is worked out from it in history_of().
struct Played {
  int16_t score;
  float rating;
  int16_t slope;
};

// The rounds in an archive, one a day from 1 May 2026.
std::vector<Round> archive_of(const std::vector<Played>& rounds) {
  std::vector<Round> archive;
  int16_t day = 1;
  for (const Played& p : rounds)
    archive.push_back(archive_round({2026, 5, day++}, 18, p.score, rating_tenths(p.rating), p.slope, 0));
  return archive;
}

std::optional<int> index_of(const std::vector<Played>& rounds) {
  return whs_record(archive_of(rounds)).now.index_tenths;
}

TEST(WhsDifferential, IsRoundedToATenthWithAHalfUp) {
  struct Case {
    int16_t score;
    float rating;
    int16_t slope;
    int tenths;
  };
  const Case cases[] = {
      {85, 72.5f, 113, 125},   // 12.5 as it stands
      {88, 71.3f, 128, 147},   // 113 x 16.7 / 128 = 14.743
      {77, 72.0f, 100, 57},    // 1.13 x 5 = 5.65: a half, up (in doubles it is 5.6499...)
      {67, 72.0f, 100, -56},   // -5.65: a half, up to -5.6
      {70, 72.0f, 113, -20},   // below the rating
      {200, 60.0f, 55, 2876},  // 113 x 140 / 55 = 287.636
  };
  for (const Case& c : cases)
    EXPECT_EQ(whs_record(archive_of({{c.score, c.rating, c.slope}})).rounds[0].differential_tenths, c.tenths)
        << c.score << " at " << c.rating << "/" << c.slope;
}

TEST(WhsBand, EveryRowOfTheTable) {
  const std::optional<WhsBand> none;
  const std::vector<std::pair<int, std::optional<WhsBand>>> rows = {
      {0, none},
      {1, none},
      {2, none},
      {3, WhsBand{1, -20}},
      {4, WhsBand{1, -10}},
      {5, WhsBand{1, 0}},
      {6, WhsBand{2, -10}},
      {7, WhsBand{2, 0}},
      {8, WhsBand{2, 0}},
      {9, WhsBand{3, 0}},
      {11, WhsBand{3, 0}},
      {12, WhsBand{4, 0}},
      {14, WhsBand{4, 0}},
      {15, WhsBand{5, 0}},
      {16, WhsBand{5, 0}},
      {17, WhsBand{6, 0}},
      {18, WhsBand{6, 0}},
      {19, WhsBand{7, 0}},
      {20, WhsBand{8, 0}},
  };
  for (const auto& [held, band] : rows) {
    std::optional<WhsBand> got = whs_band(held);
    ASSERT_EQ(got.has_value(), band.has_value()) << held;
    if (band) {
      EXPECT_EQ(got->used, band->used) << held;
      EXPECT_EQ(got->adjustment, band->adjustment) << held;
    }
  }
}

// Twenty rounds whose differentials are simple to add by hand: at slope 113 a differential is
// the score less the rating. The first n of them make the record of n rounds.
const std::vector<Played> kRounds = {
    {82, 70.0f, 113},   //  1: 12.0
    {85, 70.0f, 113},   //  2: 15.0
    {77, 72.0f, 100},   //  3:  5.65, so 5.7
    {88, 70.0f, 113},   //  4: 18.0
    {90, 70.0f, 113},   //  5: 20.0
    {80, 69.9f, 113},   //  6: 10.1
    {95, 70.0f, 113},   //  7: 25.0
    {100, 70.0f, 113},  //  8: 30.0
    {80, 69.8f, 113},   //  9: 10.2
    {92, 70.0f, 113},   // 10: 22.0
    {91, 70.0f, 113},   // 11: 21.0
    {84, 70.0f, 113},   // 12: 14.0
    {86, 70.0f, 113},   // 13: 16.0
    {87, 70.0f, 113},   // 14: 17.0
    {89, 70.0f, 113},   // 15: 19.0
    {93, 70.0f, 113},   // 16: 23.0
    {94, 70.0f, 113},   // 17: 24.0
    {96, 70.0f, 113},   // 18: 26.0
    {79, 70.0f, 113},   // 19:  9.0
    {83, 70.0f, 113},   // 20: 13.0
};

TEST(WhsIndex, WorkedCasesAtEveryBandEdge) {
  struct Case {
    std::size_t held;
    const char* index;  // nullptr: no index
  };
  const Case cases[] = {
      {2, nullptr}, {3, "3.7"},  // lowest 5.7, less 2.0
      {4, "4.7"},                // lowest 5.7, less 1.0
      {5, "5.7"},                // lowest 5.7
      {6, "6.9"},                // (5.7 + 10.1) / 2 = 7.9, less 1.0
      {8, "7.9"},                // (5.7 + 10.1) / 2
      {9, "8.7"},                // (5.7 + 10.1 + 10.2) / 3 = 8.67
      {11, "8.7"},               // the same three
      {12, "9.5"},               // (5.7 + 10.1 + 10.2 + 12.0) / 4
      {19, "10.9"},              // (5.7 + 9.0 + 10.1 + 10.2 + 12.0 + 14.0 + 15.0) / 7 = 76.0 / 7 = 10.86
      {20, "11.1"},              // (5.7 + 9.0 + 10.1 + 10.2 + 12.0 + 13.0 + 14.0 + 15.0) / 8 = 89.0 / 8 = 11.125
  };
  for (const Case& c : cases) {
    std::vector<Played> some(kRounds.begin(), kRounds.begin() + static_cast<long>(c.held));
    const WhsRecord w = whs_record(archive_of(some));
    if (!c.index) {
      EXPECT_FALSE(w.now.index_tenths) << c.held << " rounds";
      continue;
    }
    // Before the caps: from twenty on, the low index of the first days caps it.
    ASSERT_TRUE(w.now.calculated_tenths) << c.held << " rounds";
    EXPECT_EQ(whs_index_text(*w.now.calculated_tenths), c.index) << c.held << " rounds";
    EXPECT_EQ(w.now.differentials, static_cast<int>(c.held));
  }
}

TEST(WhsIndex, AnExactHalfOfAnAverageRoundsUp) {
  // (10.1 + 10.2) / 2 = 10.15, which doubles hold as 10.149999...
  std::vector<Played> rounds = {{80, 69.9f, 113}, {80, 69.8f, 113}, {90, 70.0f, 113}, {91, 70.0f, 113},
                                {92, 70.0f, 113}, {93, 70.0f, 113}, {94, 70.0f, 113}};
  const std::optional<int> w = index_of(rounds);
  ASSERT_TRUE(w);
  EXPECT_EQ(*w, 102);
  EXPECT_EQ(whs_index_text(*w), "10.2");
}

TEST(WhsIndex, PlusIndexAndTheCap) {
  struct Case {
    std::vector<Played> rounds;
    int tenths;
    const char* shown;
  };
  const Case cases[] = {
      {{{69, 70.0f, 113}, {72, 70.0f, 113}, {73, 70.0f, 113}}, -30, "+3.0"},     // -1.0, less 2.0
      {{{70, 69.5f, 113}, {80, 70.0f, 113}, {81, 70.0f, 113}}, -15, "+1.5"},     // 0.5, less 2.0
      {{{130, 70.0f, 113}, {131, 70.0f, 113}, {132, 70.0f, 113}}, 540, "54.0"},  // 60.0, less 2.0: 58.0
      {{{126, 70.0f, 113}, {131, 70.0f, 113}, {132, 70.0f, 113}}, 540, "54.0"},  // 56.0, less 2.0: just the cap
      {{{125, 70.0f, 113}, {131, 70.0f, 113}, {132, 70.0f, 113}}, 530, "53.0"},  // below it
      {{{72, 70.0f, 113}, {80, 70.0f, 113}, {81, 70.0f, 113}}, 0, "0.0"},        // 2.0, less 2.0
  };
  for (const Case& c : cases) {
    const std::optional<int> w = index_of(c.rounds);
    ASSERT_TRUE(w) << c.shown;
    EXPECT_EQ(*w, c.tenths) << c.shown;
    EXPECT_EQ(whs_index_text(*w), c.shown);
  }
}

TEST(WhsIndex, MarksTheRoundsItAverages) {
  // The rounds of 3 and 6 May hold the lowest two of eight; that of 7 May ties with 6 May and,
  // being the newer, is not taken.
  std::vector<Played> rounds(kRounds.begin(), kRounds.begin() + 6);
  rounds.push_back({80, 69.9f, 113});
  rounds.push_back({100, 70.0f, 113});
  const WhsRecord w = whs_record(archive_of(rounds));
  std::vector<std::size_t> averaged = w.now.averaged;
  std::sort(averaged.begin(), averaged.end());
  EXPECT_EQ(averaged, (std::vector<std::size_t>{2, 5}));
}

TEST(WhsCourseHandicap, RoundedToAWholeNumberWithAHalfUp) {
  struct Case {
    int index;
    int16_t slope;
    float rating;
    int par;
    int handicap;
    const char* shown;
  };
  const Case cases[] = {
      {127, 125, 71.3f, 72, 13, "13"},  // 12.7 x 125 / 113 = 14.05, less 0.7: 13.35
      {113, 113, 71.2f, 72, 11, "11"},  // 11.3 less 0.8: 10.5, a half, up
      {-20, 113, 70.5f, 72, -3, "+3"},  // -2.0 less 1.5: -3.5, a half, up to -3
      {0, 155, 74.0f, 72, 2, "2"},      // the rating above par alone
      {540, 155, 78.0f, 72, 80, "80"},  // 54.0 x 155 / 113 = 74.07, plus 6.0
  };
  for (const Case& c : cases) {
    int h = whs_course_handicap(c.index, c.slope, rating_tenths(c.rating), c.par);
    EXPECT_EQ(h, c.handicap) << c.index << " " << c.slope;
    EXPECT_EQ(whole_handicap_text(h), c.shown);
  }
}

TEST(WhsCourseHandicap, ForNineHolesHalfTheIndexToATenth) {
  // Rule 6.1b: half the index, rounded to a tenth, times slope / 113, plus rating less par.
  struct Case {
    int index;
    int slope, rating_tenths, par;
    int handicap;
    const char* why;
  } cases[] = {
      {87, 121, 353, 36, 4, "the USGA's example: 4.4 x 121 / 113 - 0.7 = 4.01"},
      {89, 113, 360, 36, 5, "4.45 is 4.5 before the slope, so 5, where 4.45 would give 4"},
      {-87, 113, 360, 36, -4, "a plus index: -4.35 is -4.3, a half up"},
      {540, 155, 450, 27, 55, "the ends of the ranges: 27.0 x 155 / 113 + 18 = 55.04"},
      {-1560, 55, 270, 45, -56, "-78.0 x 55 / 113 - 18 = -55.96"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(whs_nine_hole_course_handicap(c.index, c.slope, c.rating_tenths, c.par), c.handicap) << c.why;
}

}  // namespace
}  // namespace velk
