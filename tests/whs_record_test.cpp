// The WHS index over a whole archive: each table row names the rule it checks.

#include "model/whs_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/whs_second_computation.h"

namespace velk {
namespace {

using test::for_each_case;
using namespace std::chrono;

constexpr std::optional<int> kNone;

// The defaults leave the differential plain: at slope 113 the factor 113 / slope is 1, and a pcc
// of 0 takes nothing off. Ratings are in tenths, scores in whole strokes, so 85 against 725 means
// 85 less 72.5.
Round on_date(year_month_day date, int holes, int score, int rating_tenths, int course_slope = 113, int pcc = 0) {
  return archive_round(date_of(date), holes, score, rating_tenths, course_slope, pcc);
}

// Days counted from 1 January 2024, day 1 being that day.
year_month_day day_number(int day) { return year_month_day{sys_days{2024y / January / 1} + days{day - 1}}; }

// A nine-hole round takes a nine-hole rating, so nine(1, 40, 350) is 40 strokes against 35.0, a
// differential of 5.0 for the nine holes alone.
Round nine(int day, int score, int rating_tenths, int course_slope = 113, int pcc = 0) {
  return on_date(day_number(day), 9, score, rating_tenths, course_slope, pcc);
}

// An eighteen-hole round at slope 113 whose differential is `tenths`: the score less the rating.
Round eighteen_on(year_month_day date, int tenths) {
  // Adding 1000 before dividing and taking 100 off after makes the division round down for
  // negative differentials too, as far as -100.0. The rating then lies between 71.1 and 72.0: 57
  // gives score 77 and rating 713, 5.7 apart, and -15 gives score 70 and rating 715, 1.5 below.
  int score = 72 + (tenths + 1000) / 10 - 100;
  return on_date(date, 18, score, 10 * score - tenths);
}
Round eighteen(int day, int tenths) { return eighteen_on(day_number(day), tenths); }

void add(std::vector<Round>& archive, int count, int day, int tenths) {
  for (int k = 0; k < count; ++k) archive.push_back(eighteen(day, tenths));
}

// Makes a missing value and a number comparable as text, so that a failed check prints none or the
// tenths.
std::string shown(std::optional<int> tenths) { return tenths ? std::to_string(*tenths) : "none"; }

// --- Differentials ---------------------------------------------------------------------------

TEST(WhsRecordDifferential, EighteenHolesLessThePlayingConditions) {
  struct Case {
    const char* what;
    int score, rating_tenths, course_slope, pcc;
    // In tenths, rounded once at the end with a half going up toward the larger number: 56.5
    // becomes 57, -56.5 becomes -56. The pcc comes off before the slope factor: (88 - 71.3 - 3) x
    // 113 / 128 = 12.09, so 121.
    int tenths;
  } cases[] = {
      {"at slope 113 the score less the rating", 85, 725, 113, 0, 125},
      {"the pcc is taken off in strokes", 85, 725, 113, 2, 105},
      {"a pcc of -1 adds a stroke", 85, 725, 113, -1, 135},
      {"113 / slope times score less rating less pcc: 120.95", 88, 713, 128, 3, 121},
      {"a half rounds up: 5.65", 77, 720, 100, 0, 57},
      {"a negative half rounds up, toward the larger: -5.65", 67, 720, 100, 0, -56},
      {"the same half with the pcc taken off", 69, 720, 100, 2, -56},
      // The ends of every range the fields accept: nothing overflows.
      {"the largest score, the lowest rating and slope, a pcc of -1: 672000.7", 32767, 600, 55, -1, 672001},
      {"the largest score, the highest rating, slope and pcc", 32767, 900, 155, 3, 238204},
      {"the least score, the highest rating, the lowest slope, a pcc of 3: -1540.9", 18, 900, 55, 3, -1541},
      {"the least score, the lowest rating, the highest slope, a pcc of -1", 18, 600, 155, -1, -299},
  };
  for_each_case(cases, [&](const Case& c) {
    std::vector<Round> archive = {on_date(day_number(1), 18, c.score, c.rating_tenths, c.course_slope, c.pcc)};
    WhsRecord rec = whs_record(archive);
    EXPECT_EQ(rec.rounds[0].differential_tenths, c.tenths);
    EXPECT_EQ(rec.rounds[0].use, RoundUse::kEighteenHoles);
  });
}

TEST(WhsRecordDifferential, AnAbsurdScoreThatTheFieldsAcceptIsComputedRight) {
  // 32767 less 72.0 less a pcc of -1 is 32696.0, far above the lowest of 18.0 and 18.0.
  std::vector<Round> archive = {on_date(day_number(1), 18, 90, 720), on_date(day_number(2), 18, 90, 720),
                                on_date(day_number(3), 18, 32767, 720, 113, -1)};
  WhsRecord rec = whs_record(archive);
  EXPECT_EQ(rec.rounds[2].differential_tenths, 326960);
  // Of three differentials the lowest less 2.0 is the index, here 18.0 less 2.0; the huge one only
  // adds to the count.
  EXPECT_EQ(rec.now.index_tenths, 160);
}

// A nine played with an index in effect makes an eighteen-hole differential by itself: its own
// nine-hole differential, plus 0.52 times the index, plus 1.2. Only the sum is rounded. For the
// first case 9.04 + 1.04 + 1.2 = 11.28 gives 113, where rounding the parts to 9.0 and 2.2 first
// would give 112.
TEST(WhsRecordNineHoles, WithAnIndexTheExpectedNineIsAddedBeforeRounding) {
  struct Case {
    const char* what;
    int index_tenths;  // in effect on the nine's day
    int score, rating_tenths, course_slope, pcc;
    int tenths;
  } cases[] = {
      {"90.4 + 0.52 x 20 + 12 = 112.8: rounded once, not 90 + 22", 20, 44, 360, 100, 0, 113},
      {"half a pcc of 2 (Rule 5.1b): 7.91 + 1.04 + 1.2 = 10.15, a half, up", 20, 44, 360, 100, 2, 102},
      {"half a pcc of 2: 8.0 + 0.52 x 18.0 + 1.2 = 18.56", 180, 45, 360, 113, 2, 186},
      {"half a pcc of -1: 1.13 x 8.5 + 2.24 = 11.845", 20, 44, 360, 100, -1, 118},
      {"50 + 0.52 x 150 + 12 = 140", 150, 40, 350, 113, 0, 140},
      {"a plus index: -33.9 - 15.6 + 12 = -37.5, up to -37", -30, 33, 360, 100, 0, -37},
      {"the largest score at the lowest slope beside 54.0", 540, 32767, 270, 55, 0, 672951},
  };
  for_each_case(cases, [&](const Case& c) {
    // Three rounds on day 1 give the index: the lowest less 2.0.
    std::vector<Round> archive = {eighteen(1, c.index_tenths + 20), eighteen(1, c.index_tenths + 100),
                                  eighteen(1, c.index_tenths + 100),
                                  nine(2, c.score, c.rating_tenths, c.course_slope, c.pcc)};
    WhsRecord rec = whs_record(archive);
    const RoundOutcome& got = rec.rounds[3];
    // The index has to be right before the rest means anything, since it is part of the sum. The
    // nine is on day 2 because the index made on day 1 takes effect only after that day.
    ASSERT_EQ(got.index_in_effect_tenths, c.index_tenths);
    EXPECT_EQ(got.use, RoundUse::kNineWithIndex);
    EXPECT_EQ(got.differential_tenths, c.tenths);
    EXPECT_EQ(got.partner, std::nullopt);
    EXPECT_EQ(rec.now.differentials, 4);
  });
}

// With no index to complete them, two nines are added up to one eighteen-hole differential. Each
// is worked out with its own rating, slope and half its own pcc, and the sum is rounded once: (40
// - 35.0 - 1.0) + (45 - 36.0 + 0.5) = 4.0 + 9.5 = 13.5.
TEST(WhsRecordNineHoles, TwoWithoutAnIndexMakeOneEighteen) {
  struct Case {
    const char* what;
    Round first, second;
    int tenths;
  } cases[] = {
      {"two differentials added (Rule 5.1b): 5.0 + 9.0", nine(1, 40, 350), nine(2, 45, 360), 140},
      {"each at its own slope: 1.13 x 9 + 0.807 x 9 = 17.434", nine(1, 45, 360, 100), nine(2, 45, 360, 140), 174},
      {"each at its own slope: 4.708 + 8.136 = 12.844", nine(1, 40, 350, 120), nine(2, 45, 360, 125), 128},
      {"each less half its own pcc: 4.0 + 9.5", nine(1, 40, 350, 113, 2), nine(2, 45, 360, 113, -1), 135},
      {"each less half its own pcc, whichever was played first", nine(1, 45, 360, 113, -1), nine(2, 40, 350, 113, 2),
       135},
      {"the sum rounded once: 5.65 + 5.65 = 11.3, not 5.7 + 5.7", nine(1, 40, 350, 100), nine(2, 40, 350, 100), 113},
      {"two nines of one day", nine(2, 40, 350), nine(2, 45, 360), 140},
      {"two of the largest score: no overflow", nine(1, 32767, 270, 55), nine(2, 32767, 270, 55), 1345316},
      {"two of the largest score, a pcc of -1", nine(1, 32767, 270, 55, -1), nine(2, 32767, 270, 55, -1), 1345337},
  };
  for_each_case(cases, [&](const Case& c) {
    std::vector<Round> archive = {c.first, c.second};
    WhsRecord rec = whs_record(archive);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(rec.rounds[k].use, RoundUse::kNinePaired);
      EXPECT_EQ(rec.rounds[k].differential_tenths, c.tenths);
      // The partners name each other by place in the archive: 1 - k is 1 for round 0 and 0 for
      // round 1. Both carry the differential of the whole pair.
      EXPECT_EQ(rec.rounds[k].partner, 1 - k);
    }
    EXPECT_EQ(rec.now.differentials, 1);
    // Two rounds but one differential, entered under the later round. nine_hole_used counts the
    // rounds, so it is 2.
    EXPECT_EQ(rec.now.scoring_record, std::vector<std::size_t>{1});
    EXPECT_EQ(rec.now.nine_hole_used, 2);
  });
}

// A nine without an index waits for the next nine. If an index comes first, the wait ends for
// good: later nines are completed from the index, so the waiting one is marked as never used. What
// counts is the index at the end of the day, which is why a nine can still find a partner on the
// very day the third differential comes.
TEST(WhsRecordNineHoles, WaitingForAPartnerOrNeverUsed) {
  struct Case {
    const char* what;
    std::vector<Round> archive;
    std::vector<RoundUse> uses;
    std::vector<std::optional<int>> differentials;
  } cases[] = {
      {"a nine still waiting when the golfer gets an index is never used, and no later nine pairs with it",
       {nine(1, 40, 350), eighteen(2, 120), eighteen(2, 150), eighteen(2, 180), nine(3, 40, 350)},
       {RoundUse::kNineNeverUsed, RoundUse::kEighteenHoles, RoundUse::kEighteenHoles, RoundUse::kEighteenHoles,
        RoundUse::kNineWithIndex},
       {kNone, 120, 150, 180, 114}},  // 5.0 + 0.52 x 10.0 + 1.2
      {"an index from the nine's own day comes first",
       {eighteen(1, 120), eighteen(1, 150), eighteen(1, 180), nine(1, 40, 350)},
       {RoundUse::kEighteenHoles, RoundUse::kEighteenHoles, RoundUse::kEighteenHoles, RoundUse::kNineNeverUsed},
       {120, 150, 180, kNone}},
      {"with no index yet it waits",
       {eighteen(1, 120), eighteen(1, 150), nine(2, 40, 350)},
       {RoundUse::kEighteenHoles, RoundUse::kEighteenHoles, RoundUse::kNineWaiting},
       {120, 150, kNone}},
      {"no index is in effect on the day the third differential comes: two nines there pair",
       {eighteen(1, 120), eighteen(1, 150), eighteen(1, 180), nine(1, 40, 350), nine(1, 45, 360)},
       {RoundUse::kEighteenHoles, RoundUse::kEighteenHoles, RoundUse::kEighteenHoles, RoundUse::kNinePaired,
        RoundUse::kNinePaired},
       {120, 150, 180, 140, 140}},
      {"the third nine waits for a fourth",
       {nine(1, 40, 350), nine(2, 45, 360), nine(3, 40, 350)},
       {RoundUse::kNinePaired, RoundUse::kNinePaired, RoundUse::kNineWaiting},
       {140, 140, kNone}},
  };
  for_each_case(cases, [&](const Case& c) {
    WhsRecord rec = whs_record(c.archive);
    for (std::size_t k = 0; k < c.archive.size(); ++k) {
      EXPECT_EQ(rec.rounds[k].use, c.uses[k]) << "round " << k;
      EXPECT_EQ(rec.rounds[k].differential_tenths, c.differentials[k]) << "round " << k;
    }
  });
}

TEST(WhsRecordNineHoles, APairTakesTheLaterRoundsPlace) {
  // The first nine is the oldest round, but the pair's differential counts after 12.0 and 15.0,
  // so the 21st differential drops 12.0 and leaves the pair's 1.0.
  std::vector<Round> archive = {nine(1, 36, 355), eighteen(2, 120), eighteen(3, 150), nine(4, 36, 355)};
  // These bring the count to 21, one over the twenty kept: rounds 1 and 2, the pair, and eighteen
  // more.
  add(archive, 18, 5, 200);
  WhsRecord rec = whs_record(archive);
  EXPECT_EQ(rec.rounds[3].differential_tenths, 10);
  // The record lists its rounds oldest first. Round 1 has dropped out, and the pair stands under
  // round 3, so round 2 leads.
  EXPECT_EQ(rec.now.scoring_record.front(), 2u);
  // Lowest eight: 1.0, 15.0 and six of 20.0: 136.0 / 8, before the cap of the low index -1.0.
  EXPECT_EQ(rec.now.calculated_tenths, 170);
}

// --- The scoring record and the index ---------------------------------------------------------

TEST(WhsRecordScoringRecord, TheMostRecentTwentyByDateThenAsRecorded) {
  // Each archive here has 21 rounds, twenty of 15.0 and one of 5.0, so one must go. The index
  // tells which: 15.0 if the 5.0 went, 13.8 if it stayed.
  struct Case {
    const char* what;
    std::vector<Round> archive;
    int index_tenths;
    std::size_t oldest_kept;
  };
  std::vector<Case> cases;
  {
    Case c{"a round recorded last but dated first is the oldest", {}, 150, 0};
    add(c.archive, 20, 2, 150);
    c.archive.push_back(eighteen(1, 50));
    cases.push_back(c);
  }
  {
    Case c{"of one date, the first recorded is the oldest", {eighteen(1, 50)}, 150, 1};
    add(c.archive, 20, 1, 150);
    cases.push_back(c);
  }
  {
    Case c{"of one date, the last recorded is the newest", {}, 138, 1};  // (5.0 + 7 x 15.0) / 8 = 13.75
    add(c.archive, 20, 1, 150);
    c.archive.push_back(eighteen(1, 50));
    cases.push_back(c);
  }
  for_each_case(cases, [&](const Case& c) {
    WhsRecord rec = whs_record(c.archive);
    EXPECT_EQ(rec.now.index_tenths, c.index_tenths);
    EXPECT_EQ(rec.now.differentials, 20);
    EXPECT_EQ(rec.now.scoring_record.front(), c.oldest_kept);
  });
}

// The first differentials of one list are played one a day, so each case is a longer or shorter
// start of the same history. The count decides how many of the lowest are averaged and what is
// taken off. Twelve take four: 5.7 + 10.1 + 10.2 + 12.0 = 38.0, a mean of 9.5.
TEST(WhsRecordIndex, FromEachCountOfDifferentials) {
  // One round a day; none is 7.0 below the index it meets. The index before the caps (Rule 5.2):
  // from twenty on, the low index of the first days caps it.
  const int differentials[] = {120, 150, 57,  180, 200, 101, 250, 300, 102, 220, 210,
                               140, 160, 170, 190, 230, 240, 260, 90,  130, 400};
  struct Case {
    int held;
    std::optional<int> calculated_tenths;
    const char* what;
  } cases[] = {
      {1, kNone, "fewer than three: none"},
      {2, kNone, "fewer than three: none"},
      {3, 37, "3: the lowest less 2.0"},
      {4, 47, "4: the lowest less 1.0"},
      {5, 57, "5: the lowest"},
      {6, 69, "6: (5.7 + 10.1) / 2 less 1.0"},
      {7, 79, "7: the lowest two"},
      {8, 79, "8: the lowest two"},
      {9, 87, "9: (5.7 + 10.1 + 10.2) / 3"},
      {11, 87, "11: the lowest three"},
      {12, 95, "12: the lowest four, 38.0 / 4"},
      {14, 95, "14: the lowest four"},
      {15, 104, "15: the lowest five, 52.0 / 5"},
      {16, 104, "16: the lowest five"},
      {17, 112, "17: the lowest six, 67.0 / 6 = 11.17"},
      {18, 112, "18: the lowest six"},
      {19, 109, "19: the lowest seven, 76.0 / 7 = 10.86"},
      {20, 111, "20: the lowest eight, 89.0 / 8 = 11.125"},
      {21, 116, "21: the oldest, 12.0, is out: 93.0 / 8 = 11.625"},
  };
  for_each_case(cases, [&](const Case& c) {
    std::vector<Round> archive;
    for (int k = 0; k < c.held; ++k) archive.push_back(eighteen(k + 1, differentials[k]));
    WhsRecord rec = whs_record(archive);
    EXPECT_EQ(shown(rec.now.calculated_tenths), shown(c.calculated_tenths));
    // Below twenty differentials there is no low index, so no cap comes between the calculated
    // index and the one given out.
    if (c.held < 20) {
      EXPECT_EQ(rec.now.index_tenths, rec.now.calculated_tenths);
    }
    EXPECT_EQ(rec.now.differentials, std::min(c.held, 20));
    // An exceptional score would lower the differentials before it and upset the averages above,
    // so the list must bring none.
    for (const RoundOutcome& r : rec.rounds) EXPECT_EQ(r.exceptional_tenths, 0);
  });
}

TEST(WhsRecordRevision, AtTheEndOfEachDayOfPlay) {
  // Day 1: 12.0 and 15.0; day 2: 18.0 and 1.0; day 5: 20.0; day 40: 30.0 and a nine.
  std::vector<Round> archive = {eighteen(1, 120), eighteen(1, 150),  eighteen(2, 180), eighteen(2, 10),
                                eighteen(5, 200), eighteen(40, 300), nine(40, 40, 350)};
  WhsRecord rec = whs_record(archive);
  // The rounds of day 2 meet no index: the one revised after the third differential comes at the
  // end of the day, so 1.0 is no exceptional score.
  EXPECT_EQ(rec.rounds[3].index_in_effect_tenths, kNone);
  EXPECT_EQ(rec.rounds[3].exceptional_tenths, 0);
  EXPECT_EQ(rec.rounds[2].index_tenths_after_day, 0);  // four: 1.0 less 1.0
  EXPECT_EQ(rec.rounds[3].index_tenths_after_day, 0);
  EXPECT_EQ(rec.rounds[4].index_in_effect_tenths, 0);
  EXPECT_EQ(rec.rounds[4].index_tenths_after_day, 10);  // five: 1.0
  // Day 40 meets the index of day 5, the last day of play before it.
  EXPECT_EQ(rec.rounds[6].index_in_effect_tenths, 10);
  EXPECT_EQ(rec.rounds[6].differential_tenths, 67);     // 5.0 + 0.52 x 1.0 + 1.2 = 6.72
  EXPECT_EQ(rec.rounds[6].index_tenths_after_day, 39);  // seven: (1.0 + 6.7) / 2

  // One revision for each day of play, not for each round: seven rounds make four. Day 1 is not a
  // change, since its two differentials give no index and there was none before.
  struct Row {
    year_month_day day;
    std::optional<int> index_tenths;
    int differentials;
    bool changed;
  } rows[] = {
      {day_number(1), kNone, 2, false},
      {day_number(2), 0, 4, true},
      {day_number(5), 10, 5, true},
      {day_number(40), 39, 7, true},
  };
  ASSERT_EQ(rec.revisions.size(), std::size(rows));
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    EXPECT_EQ(rec.revisions[k].day, rows[k].day) << k;
    EXPECT_EQ(shown(rec.revisions[k].index_tenths), shown(rows[k].index_tenths)) << k;
    EXPECT_EQ(rec.revisions[k].differentials, rows[k].differentials) << k;
    EXPECT_EQ(rec.revisions[k].changed, rows[k].changed) << k;
  }
}

TEST(WhsRecordRevision, AChangeIsADifferentIndex) {
  // The two rounds of 100.0 raise the count without entering the average. At seven the lowest two,
  // 12.0 and 13.0, give 12.5 with nothing taken off; at eight the same two give it again, so that
  // revision is listed but not marked as a change.
  std::vector<Round> archive = {eighteen(1, 120), eighteen(1, 150), eighteen(1, 180),  eighteen(2, 190),
                                eighteen(3, 200), eighteen(4, 130), eighteen(5, 1000), eighteen(6, 1000)};
  struct Row {
    int index_tenths;
    bool changed;
    const char* rule;
  } rows[] = {
      {100, true, "three: 12.0 less 2.0, where there was none"},
      {110, true, "four: less 1.0"},
      {120, true, "five: 12.0"},
      {115, true, "six: (12.0 + 13.0) / 2 less 1.0"},
      {125, true, "seven: the same two"},
      {125, false, "eight: the same again"},
  };
  WhsRecord rec = whs_record(archive);
  ASSERT_EQ(rec.revisions.size(), std::size(rows));
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    EXPECT_EQ(rec.revisions[k].index_tenths, rows[k].index_tenths) << rows[k].rule;
    EXPECT_EQ(rec.revisions[k].changed, rows[k].changed) << rows[k].rule;
  }
}

// --- Exceptional scores ------------------------------------------------------------------------

TEST(WhsRecordExceptional, ReducesTheTwentyAtThatMoment) {
  // Twenty rounds of 20.0 come first, so an index of 20.0 is in effect on day 21. A score from 7.0
  // to just under 10.0 below it takes 1.0 off, one 10.0 or more below takes 2.0 off, and the
  // comparison uses the differential before rounding. The reduction falls on the twenty
  // differentials in the record once the score is in, itself included.
  struct Case {
    const char* what;
    std::vector<Round> day_21;
    // Reductions are held as negative tenths, one entry for each round of day 21.
    std::vector<int> exceptional_tenths;
    int index_tenths;
    int reduced_by_tenths;  // of the round of day 20
    int standing_exceptional_tenths;
  } cases[] = {
      {"6.9 below: none", {eighteen(21, 131)}, {0}, 191, 0, 0},                      // (13.1 + 7 x 20.0) / 8
      {"7.0 below: 1.0 off all twenty", {eighteen(21, 130)}, {-10}, 181, -10, -10},  // (12.0 + 7 x 19.0) / 8
      {"9.9 below: 1.0", {eighteen(21, 101)}, {-10}, 178, -10, -10},                 // (9.1 + 133.0) / 8
      {"10.0 below: 2.0", {eighteen(21, 100)}, {-20}, 168, -20, -20},                // (8.0 + 7 x 18.0) / 8
      {"reductions add up",
       {eighteen(21, 130), eighteen(21, 130)},
       {-10, -10},
       164,  // (11.0 + 12.0 + 6 x 18.0) / 8
       -20,
       -20},
      {"a second one that day meets the same index in effect, 20.0",
       {eighteen(21, 100), eighteen(21, 130)},
       {-20, -10},
       151,  // (7.0 + 12.0 + 6 x 17.0) / 8
       -30,
       -30},
      {"a nine is measured by the eighteen-hole differential it makes: 0.0 + 10.4 + 1.2",
       {nine(21, 36, 360)},
       {-10},
       180,  // (10.6 + 7 x 19.0) / 8 = 17.95
       -10,
       -10},
      {"judged on the unrounded differential (Rule 5.9): 113 / 112 x 12.9 = 13.015 is 6.985 below",
       {on_date(day_number(21), 18, 85, 721, 112)},
       {0},
       191,  // (13.0 + 7 x 20.0) / 8
       0,
       0},
      {"a nine on its unrounded sum: 1.4125 + 10.4 + 1.2 = 13.0125 is 6.9875 below",
       {nine(21, 37, 360, 80)},
       {0},
       191,
       0,
       0},
      {"unrounded, 113 / 140 x 12.4 = 10.009 is 9.991 below: 1.0, not 2.0",
       {on_date(day_number(21), 18, 85, 726, 140)},
       {-10},
       178,  // (9.0 + 7 x 19.0) / 8 = 17.75
       -10,
       -10},
  };
  for_each_case(cases, [&](const Case& c) {
    std::vector<Round> archive;
    for (int day = 1; day <= 20; ++day) archive.push_back(eighteen(day, 200));
    // Appended in order and worked through in order: of two scores of 13.0, the first takes both
    // reductions and ends at 11.0, the second takes only its own and ends at 12.0, while the older
    // rounds end at 18.0.
    archive.insert(archive.end(), c.day_21.begin(), c.day_21.end());
    WhsRecord rec = whs_record(archive);
    for (std::size_t k = 0; k < c.day_21.size(); ++k) {
      EXPECT_EQ(rec.rounds[20 + k].index_in_effect_tenths, 200);
      EXPECT_EQ(rec.rounds[20 + k].exceptional_tenths, c.exceptional_tenths[k]) << "round " << k;
    }
    EXPECT_EQ(rec.now.index_tenths, c.index_tenths);
    EXPECT_EQ(rec.rounds[19].reduced_by_tenths, c.reduced_by_tenths);
    EXPECT_EQ(rec.rounds[0].reduced_by_tenths, 0) << "out of the record before day 21";
    // The sum over the exceptional rounds still in the record: 2.0 and 1.0 off make -30.
    EXPECT_EQ(rec.now.exceptional_tenths, c.standing_exceptional_tenths);
  });
}

TEST(WhsRecordExceptional, ReductionsStayWithTheirDifferentials) {
  std::vector<Round> archive;
  for (int day = 1; day <= 20; ++day) archive.push_back(eighteen(day, 200));
  archive.push_back(eighteen(21, 100));  // 2.0 off the twenty
  add(archive, 20, 22, 200);             // come after it: nothing off
  WhsRecord rec = whs_record(archive);
  EXPECT_EQ(rec.rounds[20].exceptional_tenths, -20);
  EXPECT_EQ(rec.rounds[20].reduced_by_tenths, -20);
  EXPECT_EQ(rec.rounds[19].reduced_by_tenths, -20);
  EXPECT_EQ(rec.rounds[21].reduced_by_tenths, 0);
  // At the end of day 21: (8.0 + 7 x 18.0) / 8 = 16.75, so 16.8. A day later the twenty new rounds
  // have pushed out the reduced differentials, and the index is 20.0 again.
  EXPECT_EQ(rec.revisions[20].index_tenths, 168);
  EXPECT_EQ(rec.now.index_tenths, 200);
  EXPECT_EQ(rec.now.exceptional_tenths, 0) << "the exceptional round has left the record";
}

TEST(WhsRecordExceptional, NoneWithoutAnIndexInEffect) {
  // -15.0 is far below any index this golfer could have, and below an index of 0.0 by 2.0 and more.
  std::vector<Round> archive = {eighteen(1, 300), eighteen(2, 300), eighteen(3, -150)};
  WhsRecord rec = whs_record(archive);
  // Only two differentials stand before this round, so there is no index to measure it by. It
  // brings the first one itself, at the end of its day.
  EXPECT_EQ(rec.rounds[2].exceptional_tenths, 0);
  EXPECT_EQ(rec.now.index_tenths, -170);  // -15.0 less 2.0
  EXPECT_EQ(rec.now.exceptional_tenths, 0);
}

// --- The low index and the caps ---------------------------------------------------------------

struct Block {
  year_month_day day;
  int count;
  int tenths;
};

// Keeps the order of the blocks, so a test can record rounds out of date order on purpose.
std::vector<Round> archive_of(const std::vector<Block>& blocks) {
  std::vector<Round> archive;
  for (const Block& b : blocks)
    for (int k = 0; k < b.count; ++k) archive.push_back(eighteen_on(b.day, b.tenths));
  return archive;
}

const char* cap_name(WhsCap cap) { return cap == WhsCap::kHard ? "hard" : cap == WhsCap::kSoft ? "soft" : "none"; }

// A history in blocks and what should stand after its last day. The blocks are chosen to leave no
// exceptional score standing, so the averages, the caps and the limit of 54.0 decide the result.
struct LowIndexCase {
  const char* rule;
  std::vector<Block> blocks;
  std::optional<int> index_tenths, low_index_tenths;
  WhsCap cap;
};

void expect_standing(const LowIndexCase& c) {
  WhsRecord rec = whs_record(archive_of(c.blocks));
  EXPECT_EQ(shown(rec.now.index_tenths), shown(c.index_tenths)) << c.rule;
  EXPECT_EQ(shown(rec.now.low_index_tenths), shown(c.low_index_tenths)) << c.rule;
  EXPECT_STREQ(cap_name(rec.now.cap), cap_name(c.cap)) << c.rule;
  // A reduction would shift the averages the case was worked out with, so a history whose record
  // still holds one is reported here by name.
  EXPECT_EQ(rec.now.exceptional_tenths, 0) << c.rule;
}

// One round a day on `count` days from `first`.
std::vector<Block> one_a_day(year_month_day first, int count, int tenths) {
  std::vector<Block> blocks;
  // year_month_day has no addition of days, so the date goes through sys_days, which carries over
  // month ends.
  for (int k = 0; k < count; ++k) blocks.push_back({year_month_day{sys_days{first} + days{k}}, 1, tenths});
  return blocks;
}

std::vector<Block> then(std::vector<Block> first, const std::vector<Block>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The revision at the end of day D looks back from P, the day of the latest score the record held
// before D's rounds: the lowest index calculated on P - 365 to P - 1, else the one in effect.
TEST(WhsRecordLowIndex, TheLowestCalculatedInTheYearBeforeTheLatestScore) {
  const auto d = day_number;
  // Where a block has twenty rounds, the index of its day is the block's differential unless a cap
  // lowers it. Take the case of day 500: P is day 1 there, so the 10.0 in effect is the low index
  // and 14.0 becomes 13.0 + 0.5 = 13.5. For day 501 P is day 500, nothing was calculated from day
  // 135 to day 499, and the 13.5 in effect is the low index: the hard cap stands at 18.5.
  const LowIndexCase cases[] = {
      {"8.0 of 3 May, from three differentials, caps the revision of 20 May (Rule 5.7): 16.3 to 13.0",
       then(one_a_day(2024y / May / 1, 3, 100), one_a_day(2024y / May / 4, 17, 200)), 130, 80, WhsCap::kHard},
      {"none calculated in the year before P: the index in effect, calculated at the end of P",
       {{d(1), 20, 100}, {d(2), 20, 200}},
       150,
       100,
       WhsCap::kHard},
      {"the index calculated at the end of P is not counted when one of the year before it is",
       {{d(1), 20, 140}, {d(2), 20, 100}, {d(3), 20, 300}},
       190,
       140,
       WhsCap::kHard},
      {"calculated, not in effect: 10.0 of day 1, in effect up to day 500, is older than P - 365",
       {{d(1), 20, 100}, {d(500), 20, 140}, {d(501), 20, 300}},
       185,
       135,
       WhsCap::kHard},
      {"counted back from the score already held, not from D (Interpretation 5.7/1)",
       {{2020y / March / 1, 20, 100}, {2021y / January / 1, 20, 140}, {2021y / April / 1, 20, 300}},
       150,
       100,
       WhsCap::kHard},
      {"calculated on P - 365: counts",
       {{d(1), 20, 100}, {d(366), 20, 140}, {d(367), 20, 300}},
       150,
       100,
       WhsCap::kHard},
      {"calculated on P - 366: gone", {{d(1), 20, 100}, {d(367), 20, 140}, {d(368), 20, 300}}, 185, 135, WhsCap::kHard},
      {"the lowest of those calculated, not the latest",
       {{d(1), 20, 120}, {d(3), 20, 100}, {d(5), 20, 110}, {d(7), 20, 300}},
       150,
       100,
       WhsCap::kHard},
      {"after a gap longer than a year, the index in effect",
       {{d(1), 20, 100}, {d(1001), 20, 200}},
       150,
       100,
       WhsCap::kHard},
      {"no low index below twenty differentials", {{d(1), 3, 100}, {d(2), 16, 300}}, 214, kNone, WhsCap::kNone},
      {"twenty on the first day: no score before them, no low index", {{d(1), 20, 100}}, 100, kNone, WhsCap::kNone},
  };
  // Only the last revision is compared, so earlier days show through the low index they leave
  // behind. In the case that ends on 1 April 2021, P is 1 January 2021 and the window opens on 2
  // January 2020, so 1 March 2020 is inside; counted back from 1 April it would be outside.
  for (const LowIndexCase& c : cases) expect_standing(c);
}

TEST(WhsRecordLowIndex, DaysAcrossTheTwentyNinthOfFebruary) {
  // A date the calendar does not have. Turned into a count of days it lands on 1 March 2023, one
  // day after the 28th, which is where the window of 365 days has to find it.
  const year_month_day common_29th = 2023y / February / 29;  // as the entry field takes it
  const LowIndexCase cases[] = {
      {"2023-02-28 is P - 365 of 2024-02-28",
       {{2023y / February / 28, 20, 100}, {2024y / February / 28, 20, 140}, {2024y / February / 29, 20, 300}},
       150,
       100,
       WhsCap::kHard},
      {"but not of 2024-02-29",
       {{2023y / February / 28, 20, 100}, {2024y / February / 29, 20, 140}, {2024y / March / 1, 20, 300}},
       185,
       135,
       WhsCap::kHard},
      {"29 February of a common year is 1 March: P - 365 of 2024-02-29",
       {{common_29th, 20, 100}, {2024y / February / 29, 20, 140}, {2024y / March / 1, 20, 300}},
       150,
       100,
       WhsCap::kHard},
      {"and not of 2024-03-01",
       {{common_29th, 20, 100}, {2024y / March / 1, 20, 140}, {2024y / March / 2, 20, 300}},
       185,
       135,
       WhsCap::kHard},
  };
  for (const LowIndexCase& c : cases) expect_standing(c);

  // It is one day with 1 March, between 28 February and 2 March, and comes before the rounds of
  // 1 March, as the screens sort dates.
  std::vector<Round> archive = archive_of({{2023y / March / 2, 1, 100},
                                           {2023y / March / 1, 1, 110},
                                           {common_29th, 1, 120},
                                           {2023y / February / 28, 1, 130}});
  WhsRecord rec = whs_record(archive);
  ASSERT_EQ(rec.revisions.size(), 3u);
  EXPECT_EQ(rec.revisions[0].day, 2023y / February / 28);
  EXPECT_EQ(rec.revisions[1].day, 2023y / March / 1);
  EXPECT_EQ(rec.revisions[1].differentials, 3);
  EXPECT_EQ(rec.revisions[1].index_tenths, 90);  // 11.0 less 2.0
  // Round 2, dated the 29th, was recorded after round 1 of 1 March and still stands before it, so
  // within that one day the written date goes before the order of recording.
  EXPECT_EQ(rec.now.scoring_record, (std::vector<std::size_t>{3, 2, 1, 0}));
}

TEST(WhsRecordCaps, SoftAboveThreeHardAtFive) {
  const auto d = day_number;
  // Day 1 gives the low index; day 3 the rounds whose lowest eight are averaged.
  const LowIndexCase cases[] = {
      {"11.6 over 6.5: 11.6 - 0.5 x 2.1 = 10.55, rounded up",
       {{d(1), 20, 65}, {d(3), 20, 116}},
       106,
       65,
       WhsCap::kSoft},
      {"18.2 over 10.2: 15.7 soft, 15.2 hard", {{d(1), 20, 102}, {d(3), 20, 182}}, 152, 102, WhsCap::kHard},
      {"exactly 3.0 above: no cap", {{d(1), 20, 100}, {d(3), 20, 130}}, 130, 100, WhsCap::kNone},
      {"3.1 above: 13.05 rounds up to 13.1, the soft cap applied",
       {{d(1), 20, 100}, {d(3), 20, 131}},
       131,
       100,
       WhsCap::kSoft},
      {"soft to exactly 5.0 above: the hard cap lowers nothing",
       {{d(1), 20, 100}, {d(3), 20, 170}},
       150,
       100,
       WhsCap::kSoft},
      {"soft to 5.1 above: hard", {{d(1), 20, 100}, {d(3), 20, 172}}, 150, 100, WhsCap::kHard},
      {"no limit downward", {{d(1), 20, 100}, {d(3), 20, 50}}, 50, 100, WhsCap::kNone},
      {"a plus low index: 4.0 over -2.0 is 1.0 + 1.5", {{d(1), 20, -20}, {d(3), 20, 40}}, 25, -20, WhsCap::kSoft},
      {"the caps come before 54.0: 56.0 over 50.0 is 54.5, then 54.0",
       {{d(1), 20, 500}, {d(3), 20, 560}},
       540,
       500,
       WhsCap::kSoft},
      {"rounded before the caps (Rules 5.2, 5.8): 13.0625 is 13.1, capped 13.05, rounded again 13.1",
       {{d(1), 20, 100}, {d(3), 3, 130}, {d(3), 5, 131}, {d(3), 12, 200}},
       131,
       100,
       WhsCap::kSoft},
      {"rounded before the caps: 11.5625 over 6.5 is 11.6, capped 10.55, 10.6",
       {{d(1), 20, 65}, {d(3), 3, 115}, {d(3), 5, 116}, {d(3), 12, 200}},
       106,
       65,
       WhsCap::kSoft},
      {"rounded before the caps: 17.0375 over 10.0 is 17.0, soft 15.0, and the hard cap lowers nothing",
       {{d(1), 20, 100}, {d(3), 5, 170}, {d(3), 3, 171}, {d(3), 12, 300}},
       150,
       100,
       WhsCap::kSoft},
  };
  // Rounding before the caps matters at the edges: 13.0625 left as it is would give 13.03 and end
  // at 13.0, while 13.1 gives 13.05 and ends at 13.1. In the same way 17.0375 would come to 15.02
  // and meet the hard cap.
  for (const LowIndexCase& c : cases) expect_standing(c);
}

// The limit cuts the index without being reported as a cap. Three rounds of 60.0 give 58.0 and are
// cut to 54.0; a lowest of 56.0 gives exactly 54.0, and 55.9 gives 53.9, which stays.
TEST(WhsRecordIndex, AtMostFiftyFour) {
  const auto d = day_number;
  const LowIndexCase cases[] = {
      {"58.0", {{d(1), 3, 600}}, 540, kNone, WhsCap::kNone},
      {"just 54.0", {{d(1), 1, 560}, {d(1), 2, 600}}, 540, kNone, WhsCap::kNone},
      {"53.9", {{d(1), 1, 559}, {d(1), 2, 600}}, 539, kNone, WhsCap::kNone},
  };
  for (const LowIndexCase& c : cases) expect_standing(c);
}

// --- What the commands read -------------------------------------------------------------------

TEST(WhsRecordStanding, WhatTheReportReads) {
  // At the end of day 2 the differentials are 12.0, 15.0 and the pair's 14.0, so the index is 12.0
  // less 2.0. Day 3 adds 11.4 as the fourth and gives 11.4 less 1.0 = 10.4, the index that the 2.0
  // of day 4 is measured by.
  std::vector<Round> archive = {
      nine(1, 40, 350),  // 0: waits
      eighteen(1, 120),  // 1
      eighteen(2, 150),  // 2
      nine(2, 45, 360),  // 3: pairs with 0: 14.0
      nine(3, 40, 350),  // 4: 5.0 + 0.52 x 10.0 + 1.2 = 11.4
      eighteen(4, 20),   // 5: 8.4 below 10.4: 1.0 off all five
  };
  WhsRecord rec = whs_record(archive);
  EXPECT_EQ(rec.rounds[0].differential_tenths, 140);
  // The first nine shares the pair's differential, so it shows the pair's reduction too, though
  // the pair is entered under round 3.
  EXPECT_EQ(rec.rounds[0].reduced_by_tenths, -10);
  EXPECT_EQ(rec.rounds[0].index_tenths_after_day, kNone) << "the first nine's day ends with no index";
  EXPECT_EQ(rec.rounds[3].index_tenths_after_day, 100);
  EXPECT_EQ(rec.rounds[4].differential_tenths, 114);
  EXPECT_EQ(rec.rounds[5].exceptional_tenths, -10);
  const WhsStanding& now = rec.now;
  EXPECT_EQ(now.index_tenths, 10);  // five: the lowest, 2.0 less 1.0
  EXPECT_EQ(now.low_index_tenths, kNone);
  EXPECT_EQ(now.cap, WhsCap::kNone);
  EXPECT_EQ(now.exceptional_tenths, -10);
  EXPECT_EQ(now.differentials, 5);
  // Rounds 0, 3 and 4: both halves of the pair and the nine completed from the index.
  EXPECT_EQ(now.nine_hole_used, 3);
  EXPECT_EQ(now.scoring_record, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(now.averaged, std::vector<std::size_t>{5});
}

// 15.0 comes twice, from rounds 0 and 2, and only one of them is wanted beside 12.0. The index is
// the same either way, so the choice shows only in the list of averaged rounds.
TEST(WhsRecordStanding, OfEqualDifferentialsTheOlderIsAveraged) {
  std::vector<Round> archive = {eighteen(1, 150), eighteen(2, 120), eighteen(3, 150),
                                eighteen(4, 180), eighteen(5, 190), eighteen(6, 200)};
  WhsRecord rec = whs_record(archive);
  EXPECT_EQ(rec.now.index_tenths, 125);  // six: (12.0 + 15.0) / 2 less 1.0
  EXPECT_EQ(rec.now.averaged, (std::vector<std::size_t>{1, 0}));
}

TEST(WhsRecordStanding, AnEmptyArchive) {
  // With no rounds there is no day to revise on, yet the standing can still be read and says there
  // is no index.
  WhsRecord rec = whs_record({});
  EXPECT_TRUE(rec.rounds.empty());
  EXPECT_TRUE(rec.revisions.empty());
  EXPECT_EQ(rec.now.index_tenths, kNone);
  EXPECT_EQ(rec.now.differentials, 0);
}

// --- Against a second computation ------------------------------------------------------------

// Long random archives against support/whs_second_computation.
using test::Expected;
using test::random_archive;
using test::second_computation;

TEST(WhsReference, LongRandomArchivesDayByDay) {
  Expected reached;
  int paired = 0, never_used = 0;
  // Eight long histories, and many short ones for the first rounds of a record, where nine-hole
  // rounds pair.
  for (uint64_t seed = 1; seed <= 208; ++seed) {
    // Seeds 1 to 8 take the large size and the other 200 the small one. The seed in a failure
    // message names the archive to look at.
    const std::vector<Round> archive = random_archive(seed, seed <= 8 ? 2500 : 40);
    const Expected e = second_computation(archive);
    const WhsRecord rec = whs_record(archive);

    for (std::size_t k = 0; k < archive.size(); ++k) {
      const RoundOutcome& got = rec.rounds[k];
      // ASSERT stops at the first round that differs. Later figures rest on earlier ones, so going
      // on would bury the cause under its consequences.
      ASSERT_EQ(shown(got.differential_tenths), shown(e.differential[k])) << "seed " << seed << "round " << k;
      ASSERT_EQ(got.exceptional_tenths, e.exceptional[k]) << "seed " << seed << "round " << k;
      ASSERT_EQ(got.reduced_by_tenths, e.reduced_by[k]) << "seed " << seed << "round " << k;
      ASSERT_EQ(shown(got.index_tenths_after_day), shown(e.index_after_day[k])) << "seed " << seed << "round " << k;
      paired += got.use == RoundUse::kNinePaired;
      never_used += got.use == RoundUse::kNineNeverUsed;
    }

    ASSERT_EQ(rec.revisions.size(), e.play_days.size()) << "seed " << seed;
    for (std::size_t k = 0; k < e.play_days.size(); ++k) {
      const DayIndex& got = rec.revisions[k];
      ASSERT_EQ(sys_days{got.day}.time_since_epoch().count(), e.play_days[k]) << "seed " << seed << ", day " << k;
      ASSERT_EQ(shown(got.index_tenths), shown(e.index[k])) << "seed " << seed << ", day " << k;
      ASSERT_EQ(shown(got.low_index_tenths), shown(e.low_index[k])) << "seed " << seed << ", day " << k;
      ASSERT_STREQ(cap_name(got.cap), cap_name(e.cap[k])) << "seed " << seed << ", day " << k;
    }

    // Every calendar day, from the revisions as the chart reads them.
    std::size_t at = 0;
    // Empty until the first revision has taken effect, so the first day of play itself still has
    // no index.
    std::optional<int> in_effect;
    for (std::size_t x = 0; x < e.in_effect.size(); ++x) {
      const int today = e.first_day + static_cast<int>(x);
      // A revision counts from the day after its own, hence the strict comparison: one of day 10
      // is passed over for day 10 and taken for day 11. The position only moves forward, which
      // relies on the revisions being in date order.
      for (; at < rec.revisions.size() && sys_days{rec.revisions[at].day}.time_since_epoch().count() < today; ++at)
        in_effect = rec.revisions[at].index_tenths;
      ASSERT_EQ(shown(in_effect), shown(e.in_effect[x])) << "seed " << seed << ", day " << today;
    }
    EXPECT_EQ(shown(rec.now.index_tenths), shown(e.index.back())) << "seed " << seed;

    // The counters are summed over the archives because agreement says nothing about a rule that
    // no archive reached; the checks after the loop need each sum above zero.
    reached.half_pcc += e.half_pcc;
    reached.pairs_of_two_slopes += e.pairs_of_two_slopes;
    reached.rounded_before_caps += e.rounded_before_caps;
    reached.unrounded_verdicts += e.unrounded_verdicts;
    reached.low_from_fewer_than_twenty += e.low_from_fewer_than_twenty;
    reached.low_in_effect += e.low_in_effect;
    reached.exceptional_scores += e.exceptional_scores;
    reached.soft += e.soft;
    reached.hard += e.hard;
    reached.at_most += e.at_most;
  }
  // The archives reach every rule, and each reading decides some figure.
  EXPECT_GT(reached.half_pcc, 0);
  EXPECT_GT(reached.pairs_of_two_slopes, 0);
  EXPECT_GT(reached.rounded_before_caps, 0);
  EXPECT_GT(reached.unrounded_verdicts, 0);
  EXPECT_GT(reached.low_from_fewer_than_twenty, 0);
  EXPECT_GT(reached.low_in_effect, 0);
  EXPECT_GT(reached.exceptional_scores, 0);
  EXPECT_GT(reached.soft, 0);
  EXPECT_GT(reached.hard, 0);
  EXPECT_GT(reached.at_most, 0);
  EXPECT_GT(paired, 0);
  EXPECT_GT(never_used, 0);
}

}  // namespace
}  // namespace velk
