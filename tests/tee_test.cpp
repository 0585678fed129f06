// The scorecard's rules: a tee's course handicap, the strokes each hole receives, and the most
// that counts on a hole, net double bogey or par + 5.
#include "model/tee.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace velk {
namespace {

// An eighteen-hole tee: par 72 from pars 4, 5, 3 and 4s, stroke indexes 1 to 18 in an order of
// its own (hole 1 is stroke index 7, hole 2 stroke index 2, ...).
Tee eighteen_holes() {
  Tee t;
  t.course = "Made-Up Links";
  t.tee = "White";
  t.holes = 18;
  t.eighteen = NineRating{713, 128};
  t.front = NineRating{356, 126};
  t.back = NineRating{357, 130};
  t.pars = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 4, 3, 5, 4, 4, 3, 4, 5};
  t.stroke_index = {7, 2, 17, 11, 1, 9, 15, 5, 13, 8, 4, 18, 12, 3, 10, 16, 6, 14};
  t.par = std::accumulate(t.pars.begin(), t.pars.end(), 0);
  return t;
}

int hole(const std::vector<int>& per_hole, const Tee& tee, Nine nine, int number) {
  const std::vector<int> holes = holes_played(tee, nine);
  for (std::size_t k = 0; k < holes.size(); ++k)
    if (holes[k] == number) return per_hole[k];
  ADD_FAILURE() << "hole " << number << " not played";
  return 0;
}

TEST(Tee, TheStrokesGoToTheHolesInTheOrderOfTheirStrokeIndexes) {
  const Tee t = eighteen_holes();
  struct Case {
    const char* what;
    Nine nine;
    int course_handicap;
    int number;   // a hole
    int strokes;  // what it receives
  } cases[] = {
      {"24: the published example, a par 4 of stroke index 2 gets two", Nine::kAll, 24, 2, 2},
      {"24: stroke index 6 gets two", Nine::kAll, 24, 17, 2},
      {"24: stroke index 7 gets one", Nine::kAll, 24, 1, 1},
      {"24: stroke index 18 gets one", Nine::kAll, 24, 12, 1},
      {"0: none", Nine::kAll, 0, 5, 0},
      {"1: stroke index 1 alone", Nine::kAll, 1, 5, 1},
      {"1: stroke index 2 none", Nine::kAll, 1, 2, 0},
      {"18: one on every hole", Nine::kAll, 18, 12, 1},
      {"36: two on every hole", Nine::kAll, 36, 12, 2},
      {"37: three on stroke index 1", Nine::kAll, 37, 5, 3},
      {"+2: back on stroke index 18", Nine::kAll, -2, 12, -1},
      {"+2: back on stroke index 17", Nine::kAll, -2, 3, -1},
      {"+2: none back on stroke index 16", Nine::kAll, -2, 16, 0},
      {"front nine, 3: its hardest three by their stroke indexes (5, 2, 8)", Nine::kFront, 3, 8, 1},
      {"front nine, 3: hole 1 (stroke index 7) none", Nine::kFront, 3, 1, 0},
      {"back nine, 1: its hardest, hole 14 (stroke index 3)", Nine::kBack, 1, 14, 1},
      {"back nine, 10: two on hole 14", Nine::kBack, 10, 14, 2},
      {"back nine, 10: one on hole 12 (stroke index 18)", Nine::kBack, 10, 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> strokes = strokes_received(t, c.nine, c.course_handicap);
    EXPECT_EQ(hole(strokes, t, c.nine, c.number), c.strokes);
    // Every stroke given, and no more.
    EXPECT_EQ(std::accumulate(strokes.begin(), strokes.end(), 0), c.course_handicap);
  }
}

TEST(Tee, TheMostThatCountsIsNetDoubleBogeyOrParPlusFiveWithoutAnIndex) {
  const Tee t = eighteen_holes();
  struct Case {
    const char* what;
    std::optional<int> course_handicap;
    int number, most;
  } cases[] = {
      {"24, a par 4 of stroke index 2: net double bogey 8 (Rule 3.1)", 24, 2, 8},
      {"24, a par 3 of stroke index 18: 6", 24, 12, 6},
      {"no index, a par 4: par + 5 (Rule 3.1)", std::nullopt, 2, 9},
      {"no index, a par 5: 10", std::nullopt, 4, 10},
      {"+2, a par 3 of stroke index 18: double bogey less the stroke given back", -2, 12, 4},
      {"0: double bogey", 0, 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hole(most_that_counts(t, Nine::kAll, c.course_handicap), t, Nine::kAll, c.number), c.most);
  }
}

TEST(Tee, TheAdjustedGrossTakesEachHoleAtMostAtItsMostAndANotHoledOutAtIt) {
  const std::vector<int> most = {8, 6, 9};
  struct Case {
    std::vector<int> scores;
    int adjusted;
  } cases[] = {
      {{9, 5, 7}, 8 + 5 + 7},             // the published 9 on a hole whose most is 8
      {{kNotHoledOut, 5, 7}, 8 + 5 + 7},  // x counts as the most
      {{20, 20, 20}, 23},
      {{1, 1, 1}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(adjusted_gross(c.scores, most), c.adjusted);
}

TEST(Tee, ACourseHandicapForTheEighteenHolesAndForEachRatedNine) {
  Tee t = eighteen_holes();
  // 12.0 x 128 / 113 + (71.3 - 72) = 12.89, so 13 (Rule 6.1).
  EXPECT_EQ(tee_course_handicap(t, Nine::kAll, 120), 13);
  // The USGA's nine-hole example, on a nine of rating 35.3, slope 121 and par 36: an index of 8.7
  // gives 4 (Rule 6.1b).
  t.front = NineRating{353, 121};
  t.pars = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 5, 4, 4, 3, 4, 5};
  EXPECT_EQ(tee_course_handicap(t, Nine::kFront, 87), 4);
  t.back.reset();
  EXPECT_EQ(tee_course_handicap(t, Nine::kBack, 87), std::nullopt) << "a nine not rated";
  // A course of nine holes is played to its front's figures.
  Tee nine;
  nine.holes = 9;
  nine.front = NineRating{353, 121};
  nine.pars = {4, 4, 4, 4, 4, 4, 4, 4, 4};
  nine.stroke_index = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  nine.par = 36;
  EXPECT_EQ(tee_course_handicap(nine, Nine::kAll, 87), 4);
  EXPECT_EQ(holes_played(nine, Nine::kAll).size(), 9u);
}

}  // namespace
}  // namespace velk
