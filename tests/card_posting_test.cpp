// A round posted from the scorecard: the index in effect on its day gives the course handicap,
// the most that counts on each hole caps the hole scores, and the round keeps the tee's figures
// of that day and the hole scores as typed.
#include "model/card_posting.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "model/whs_record.h"

namespace velk {
namespace {

Tee made_up_links() {
  Tee t;
  t.course = "Made-Up Links";
  t.tee = "White";
  t.eighteen = NineRating{713, 128};
  t.front = NineRating{356, 126};
  t.pars = {4, 4, 3, 5, 4, 4, 3, 4, 5, 4, 4, 3, 5, 4, 4, 3, 4, 5};
  t.stroke_index = {7, 2, 17, 11, 1, 9, 15, 5, 13, 8, 4, 18, 12, 3, 10, 16, 6, 14};
  t.par = 72;
  return t;
}

TEST(CardPosting, TheIndexInEffectIsTheLastRevisionOfADayBeforeTheRound) {
  std::vector<Round> archive;
  for (int k = 0; k < 3; ++k)
    archive.push_back(archive_round({2026, 5, static_cast<int16_t>(10 + k)}, 18, 90, 720, 113, 0));
  const WhsRecord record = whs_record(archive);
  ASSERT_EQ(record.revisions.size(), 3u);
  EXPECT_EQ(index_in_effect_on(record, {2026, 5, 12}), std::nullopt)
      << "three rounds give an index only at the end of their day";
  EXPECT_EQ(index_in_effect_on(record, {2026, 5, 13}), record.revisions[2].index_tenths);
  EXPECT_TRUE(record.revisions[2].index_tenths);
  EXPECT_EQ(index_in_effect_on(record, {2027, 1, 1}), record.revisions[2].index_tenths);
  EXPECT_EQ(index_in_effect_on(record, {2026, 1, 1}), std::nullopt);
}

TEST(CardPosting, EachHoleCountsAtMostItsNetDoubleBogeyAndTheRoundIsRecordedWithTheSum) {
  const Tee t = made_up_links();
  // Index 21.2: 21.2 x 128 / 113 + (71.3 - 72) = 23.3, a course handicap of 23.
  std::vector<int> scores(18, 5);
  scores[1] = 9;             // hole 2, par 4, stroke index 2: two strokes, so 8 counts
  scores[11] = 7;            // hole 12, par 3, stroke index 18: one stroke, so 6 counts
  scores[4] = kNotHoledOut;  // hole 5, par 4, stroke index 1: 8
  const CardFigures f = card_figures(t, Nine::kAll, scores, 212);
  EXPECT_EQ(f.course_handicap, 23);
  EXPECT_EQ(f.most[1], 8);
  EXPECT_EQ(f.most[11], 6);
  EXPECT_EQ(f.adjusted_gross, 15 * 5 + 8 + 6 + 8);
  EXPECT_EQ(f.gross, std::nullopt) << "hole 5 was not holed out";

  Round r;
  ASSERT_EQ(card_round(t, Nine::kAll, scores, f, {2026, 6, 20}, 1, ScoreType::kCompetition, r), "");
  EXPECT_EQ(r.score, f.adjusted_gross);
  EXPECT_EQ(r.rating_tenths(), 713);
  EXPECT_EQ(r.slope, 128);
  EXPECT_EQ(r.holes, 18);
  EXPECT_EQ(r.pcc, 1);
  EXPECT_EQ(r.type, ScoreType::kCompetition);
  EXPECT_EQ(r.differential, handicap_differential(r.score, r.rating, r.slope));
  ASSERT_TRUE(r.card);
  EXPECT_EQ(r.card->course, "Made-Up Links");
  EXPECT_EQ(r.card->par, 72);
  EXPECT_EQ(r.card->gender, 'm');
  EXPECT_EQ(r.card->holes[1], 9) << "the hole scores as typed, not as they count";
  EXPECT_EQ(r.card->holes[4], kNotHoledOut);
  EXPECT_EQ(r.card->gross(), std::nullopt);
}

TEST(CardPosting, WithNoIndexYetEveryHoleCountsAtMostParPlusFive) {
  const Tee t = made_up_links();
  std::vector<int> scores(18, 10);
  const CardFigures f = card_figures(t, Nine::kAll, scores, std::nullopt);
  EXPECT_FALSE(f.course_handicap);
  EXPECT_TRUE(f.strokes.empty());
  int most = 0;
  for (int par : t.pars) most += std::min(10, par + 5);
  EXPECT_EQ(f.adjusted_gross, most);
  EXPECT_EQ(f.gross, 180);
  Round r;
  ASSERT_EQ(card_round(t, Nine::kAll, scores, f, {2026, 6, 20}, 0, ScoreType::kUnsaid, r), "");
  EXPECT_EQ(r.card->gross(), 180);
}

TEST(CardPosting, ANineIsPostedToItsOwnFiguresWithItsHoleScoresInTheirPlaces) {
  Tee t = made_up_links();
  const std::vector<int> back(9, 4);
  t.back = NineRating{357, 130};
  const CardFigures f = card_figures(t, Nine::kBack, back, 212);
  // Half of 21.2 is 10.6: 10.6 x 130 / 113 + (35.7 - 36) = 11.9, so 12 (Rule 6.1b).
  EXPECT_EQ(f.course_handicap, 12);
  EXPECT_EQ(f.holes.front(), 10);
  Round r;
  ASSERT_EQ(card_round(t, Nine::kBack, back, f, {2026, 6, 20}, 0, ScoreType::kUnsaid, r), "");
  EXPECT_EQ(r.holes, 9);
  EXPECT_EQ(r.rating_tenths(), 357);
  EXPECT_EQ(r.card->par, 36);
  EXPECT_EQ(r.card->holes[8], 0);
  EXPECT_EQ(r.card->holes[9], 4);

  t.back.reset();
  EXPECT_EQ(card_round(t, Nine::kBack, back, card_figures(t, Nine::kBack, back, 212), {2026, 6, 20}, 0,
                       ScoreType::kUnsaid, r),
            "the tee 'Made-Up Links/White' is not rated for the back nine");
}

}  // namespace
}  // namespace velk
