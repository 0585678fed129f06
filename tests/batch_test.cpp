/*
 * Checks how record_batch merges a list of rounds into the twenty slots and the archive in one go.
 * The slots passed in are changed in place, the rounds the archive is to gain come back in added
 * in the order given, and the returned counts tell what became of the rows. Copies the archive
 * already holds are left out unless the rows are marked as typed. Nine-hole rounds, and rounds too
 * old for a full history, reach the archive without staying in a slot.
 */
#include "model/batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/archived.h"
#include "model/slots.h"
#include "store/record_files.h"
#include "store/scores_file.h"
#include "support/cases.h"

namespace velk {
namespace {

using test::for_each_case;

// Rating 71.3 (given in tenths), slope 128 and no playing conditions are fixed, so two rounds from
// here are equal exactly when date and score are. The default score makes equal copies easy to
// write.
Round round_on(int16_t yr, int16_t mn, int16_t da, int16_t score = 88) {
  return archive_round({yr, mn, da}, 18, score, 713, 128, 0);
}

// Twenty rounds, one a week from 2025-01-05 (the oldest) on, and the archive that holds them.
Slots full_history() {
  Slots history = empty_slots();
  for (int k = 0; k < kSlots; ++k) {
    // Months are counted as 28 days so that every date exists. For k = 19 the value is 5, which
    // gives 6 January; for k = 0 it is 138, which gives month 1 + 4 and day 1 + 26, so 27 May.
    int day = 5 + 7 * (kSlots - 1 - k);
    history[k] = slot_round(round_on(2025, static_cast<int16_t>(1 + day / 28), static_cast<int16_t>(1 + day % 28)));
  }
  // Leaves the newest round in slot 0 and the oldest in slot kSlots - 1, where the full-history
  // test looks for them.
  sort_by_date(history);
  return history;
}

std::vector<Round> archive_of(const Slots& twenty) { return with_slots_added({}, twenty); }

// Lets a case write its five counts as a brace list such as {3, 0, 2, 0, 1}. The values go by
// position, so the order of these fields must not change without the lists.
struct Counted {
  int recorded, already, archive_only, nine_hole, left_twenty;
};

void expect_counts(const BatchCounts& n, Counted c) {
  EXPECT_EQ(n.recorded, c.recorded);
  EXPECT_EQ(n.already, c.already);
  EXPECT_EQ(n.archive_only, c.archive_only);
  EXPECT_EQ(n.nine_hole, c.nine_hole);
  EXPECT_EQ(n.left_twenty, c.left_twenty);
}

TEST(RecordBatch, RoundsInAnyOrderEndInDateOrder) {
  Slots history = empty_slots();
  std::vector<Round> added;
  // March, May, April: neither rising nor falling, so the slots come out right only if they are
  // sorted.
  const Round rows[] = {round_on(2026, 3, 1), round_on(2026, 5, 1), round_on(2026, 4, 1)};
  BatchCounts n = record_batch(history, {}, rows, added);
  expect_counts(n, {3, 0, 0, 0, 0});
  EXPECT_EQ(count_rounds(history), 3);
  EXPECT_EQ(history[0].date.month, 5);
  EXPECT_EQ(history[1].date.month, 4);
  EXPECT_EQ(history[2].date.month, 3);
  EXPECT_EQ(added, std::vector<Round>(std::begin(rows), std::end(rows))) << "the archive takes them as given";
}

TEST(RecordBatch, TheTwentyAreAsIfTheRoundsWereTypedOneByOne) {
  // The entry screen places each confirmed round and sorts; a batch must end the same, even
  // for rounds of equal dates, whose order the sort leaves to the order of placing.
  const Round rows[] = {round_on(2026, 3, 1, 80), round_on(2026, 3, 1, 90), round_on(2026, 2, 1),
                        round_on(2026, 3, 1, 85), round_on(2026, 4, 1)};
  Slots typed = empty_slots();
  // The slot is asked for again for each round, because placing the one before may have filled or
  // moved slots.
  for (const Round& r : rows) place_round(typed, slot_round(r), new_round_slot(typed));
  Slots batch = empty_slots();
  std::vector<Round> added;
  record_batch(batch, {}, rows, added);
  // Comparing the stored text covers every slot at once, including the order of the three rounds
  // of 1 March.
  EXPECT_EQ(ScoresFile::text_of(batch), ScoresFile::text_of(typed));
}

// Equal rounds merge as multisets: k copies in the batch and j in the archive add k - j.
TEST(RecordBatch, EqualRoundsAreAddedAsOftenAsTheBatchHoldsMoreOfThemThanTheArchive) {
  const Round held = round_on(2026, 3, 1);
  Round other_score = round_on(2026, 3, 1, 89), other_pcc = round_on(2026, 3, 1);
  // Differs from held in playing conditions alone. The merge counts that as another round,
  // although same_round would not: three archived copies of held leave this one to be added.
  other_pcc.pcc = 1;
  const Round rows[] = {held, other_score, held, other_score, other_pcc};
  struct Case {
    const char* what;
    std::vector<Round> archive;
    Rows rows_are;
    Counted counts;
    std::vector<Round> added;
  } cases[] = {
      {"into an empty archive: every row",
       {},
       Rows::kMerged,
       {5, 0, 0, 0, 0},
       {held, other_score, held, other_score, other_pcc}},
      {"one copy archived: the batch's first is it",
       {held},
       Rows::kMerged,
       {4, 1, 0, 0, 0},
       {other_score, held, other_score, other_pcc}},
      {"the same batch again: nothing",
       {held, other_score, held, other_score, other_pcc},
       Rows::kMerged,
       {0, 5, 0, 0, 0},
       {}},
      {"more copies archived than given: nothing",
       {held, held, held},
       Rows::kMerged,
       {3, 2, 0, 0, 0},
       {other_score, other_score, other_pcc}},
      {"typed: every one, whatever the archive holds",
       {held, other_score},
       Rows::kTyped,
       {5, 0, 0, 0, 0},
       {held, other_score, held, other_score, other_pcc}},
  };
  for_each_case(cases, [&](const Case& c) {
    Slots history = empty_slots();
    std::vector<Round> added;
    // The slots start empty in each case, so whether a row is already known is decided by the
    // archive alone.
    expect_counts(record_batch(history, c.archive, rows, added, c.rows_are), c.counts);
    EXPECT_EQ(added, c.added);
  });
}

TEST(RecordBatch, NineHoleRoundsGoToTheArchiveOnly) {
  Slots history = empty_slots();
  const Round nine = archive_round({2026, 3, 1}, 9, 44, 355, 120, 0);
  const Round rows[] = {nine, round_on(2026, 3, 2)};
  std::vector<Round> added;
  BatchCounts n = record_batch(history, {}, rows, added);
  // The nine-hole round is counted among the 2 recorded and again under nine_hole; the slots gain
  // just the other one.
  expect_counts(n, {2, 0, 0, 1, 0});
  EXPECT_EQ(count_rounds(history), 1);
  EXPECT_EQ(added.size(), 2u);
}

TEST(RecordBatch, AFullHistoryKeepsTheTwentyNewestAndTheArchiveEveryOne) {
  const Slots before = full_history();
  const Round oldest = before[kSlots - 1], second_oldest = before[kSlots - 2];
  // One day after the oldest round, 7 January, and still before the second oldest of 13 January,
  // so it enters the full slots only while the oldest is there.
  const Round between = round_on(oldest.date.year, oldest.date.month, static_cast<int16_t>(oldest.date.day + 1));
  const Round newest = round_on(2026, 6, 1), too_old = round_on(2024, 12, 1);
  // The counts below presuppose that this round cannot enter the slots at all.
  ASSERT_TRUE(older_than_oldest(before, slot_round(too_old)));

  // "between" goes in for the oldest round, then gives way itself to "newest": whatever the
  // order, the newest twenty stay, every round is archived, and the counts say so.
  for (const std::vector<Round>& order :
       {std::vector<Round>{between, newest, too_old}, std::vector<Round>{too_old, newest, between}}) {
    Slots history = before;
    std::vector<Round> added;
    BatchCounts n = record_batch(history, archive_of(before), order, added);
    // In the first order, between pushes out the oldest (1 left the twenty), newest pushes out
    // between, and too_old never enters: 2 in the archive only. In the second, newest pushes out
    // the oldest and between is then too old itself, which gives the same counts.
    expect_counts(n, {3, 0, 2, 0, 1});
    EXPECT_EQ(count_rounds(history), kSlots);
    EXPECT_TRUE(same_round(history[0], slot_round(newest)));
    EXPECT_TRUE(same_round(history[kSlots - 1], second_oldest));
    EXPECT_EQ(added, order);
  }
}

}  // namespace
}  // namespace velk
