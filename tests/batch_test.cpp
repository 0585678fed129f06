#include "model/batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/history.h"
#include "store/scores_file.h"

namespace velk {
namespace {

Round round_on(int16_t yr, int16_t mn, int16_t da, int16_t score = 88) {
  return Round{yr, mn, da, score, 71.3f, 128, handicap_differential(score, 71.3f, 128)};
}

std::string text_of(const History& history) {
  std::string all;
  for (const Round& s : history) all += stored_line(s);
  return all;
}

// Twenty rounds, one a week from 2025-01-05 (the oldest) on.
History full_history() {
  History history = empty_history();
  for (int k = 0; k < kSlots; ++k) {
    int day = 5 + 7 * (kSlots - 1 - k);
    history[k] = round_on(2025, static_cast<int16_t>(1 + day / 28), static_cast<int16_t>(1 + day % 28));
  }
  sort_by_date(history);
  return history;
}

void expect_counts(const BatchCounts& n, int recorded, int already, int not_kept, int dropped) {
  EXPECT_EQ(n.recorded, recorded);
  EXPECT_EQ(n.already, already);
  EXPECT_EQ(n.not_kept, not_kept);
  EXPECT_EQ(n.dropped, dropped);
}

TEST(RecordBatch, RoundsInAnyOrderEndInDateOrder) {
  History history = empty_history();
  BatchCounts n = record_batch(history, {round_on(2026, 3, 1), round_on(2026, 5, 1), round_on(2026, 4, 1)});
  expect_counts(n, 3, 0, 0, 0);
  EXPECT_EQ(count_rounds(history), 3);
  EXPECT_EQ(history[0].month, 5);
  EXPECT_EQ(history[1].month, 4);
  EXPECT_EQ(history[2].month, 3);
}

TEST(RecordBatch, TheSameAsTypingTheRoundsOneByOne) {
  // The entry screen places each confirmed round and sorts; a batch must end the same, even
  // for rounds of equal dates, whose order the sort leaves to the order of placing.
  std::vector<Round> rounds = {round_on(2026, 3, 1, 80), round_on(2026, 3, 1, 90), round_on(2026, 2, 1),
                               round_on(2026, 3, 1, 85), round_on(2026, 4, 1)};
  History typed = empty_history();
  for (const Round& r : rounds) place_round(typed, r, new_round_slot(typed));
  History batch = empty_history();
  record_batch(batch, rounds);
  EXPECT_EQ(text_of(batch), text_of(typed));
}

TEST(RecordBatch, ARoundAlreadyHeldIsSkipped) {
  History history = empty_history();
  record_batch(history, {round_on(2026, 3, 1)});
  Round again = round_on(2026, 3, 1);
  again.rating = 71.32f;  // the same rating to the tenth it is recorded with
  Round other_score = round_on(2026, 3, 1, 89);
  BatchCounts n = record_batch(history, {again, other_score, other_score});
  expect_counts(n, 1, 2, 0, 0);
  EXPECT_EQ(count_rounds(history), 2);
}

TEST(RecordBatch, AFullHistoryKeepsTheTwentyNewest) {
  const History before = full_history();
  const Round oldest = before[kSlots - 1], second_oldest = before[kSlots - 2];
  const Round between = round_on(oldest.year, oldest.month, static_cast<int16_t>(oldest.day + 1));
  const Round newest = round_on(2026, 6, 1), too_old = round_on(2024, 12, 1);
  ASSERT_TRUE(older_than_oldest(before, too_old));

  // "between" goes in for the oldest round, then gives way itself to "newest": whatever the
  // order, the newest twenty stay and the counts say so.
  for (const std::vector<Round>& order : {std::vector<Round>{between, newest, too_old},
                                          std::vector<Round>{too_old, newest, between}}) {
    History history = before;
    BatchCounts n = record_batch(history, order);
    expect_counts(n, 1, 0, 2, 1);
    EXPECT_EQ(count_rounds(history), kSlots);
    EXPECT_TRUE(same_round(history[0], newest));
    EXPECT_TRUE(same_round(history[kSlots - 1], second_oldest));
  }
}

}  // namespace
}  // namespace velk
