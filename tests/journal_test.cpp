// The record's journal as VELK writes it, and nothing else taken for one.
#include "store/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/archive_file.h"

namespace velk {
namespace {

// The rounds made here differ only in the day, so a list such as {1, 9, 3} against {1, 2, 3}
// stands for one changed round. A repeated day gives identical rounds, and an empty list gives no
// hashes.
std::vector<RoundHash> hashes(std::initializer_list<int> days) {
  std::vector<Round> rounds;
  for (int d : days) rounds.push_back(archive_round({2024, 6, static_cast<int16_t>(d)}, 18, 88, 713, 128, 0));
  return round_hashes(rounds);
}

void expect_same(const Journal& a, const Journal& b) {
  EXPECT_EQ(a.scores_before, b.scores_before);
  EXPECT_EQ(a.scores_after, b.scores_after);
  EXPECT_EQ(a.archive_before, b.archive_before);
  EXPECT_EQ(a.archive_after, b.archive_after);
  // This has to be an ASSERT: were only one base present, the lines below would read an empty
  // optional.
  ASSERT_EQ(a.base.has_value(), b.base.has_value());
  if (a.base) {
    EXPECT_EQ(a.base->scores, b.base->scores);
    EXPECT_EQ(a.base->archive, b.base->archive);
  }
}

TEST(Journal, WhatItSaysReadsBackWhateverTheSaveChanged) {
  const Journal cases[] = {
      {"", "1995  6 15 85  72.0  113 13.00\n", {}, hashes({1}), std::nullopt},                     // a first save
      {"a\n", "b\n", hashes({1, 2, 3}), hashes({1, 2, 3, 4, 5}), std::nullopt},                    // rounds added
      {"a\n", "b\n", hashes({1, 2, 3}), hashes({1, 9, 3}), std::nullopt},                          // one changed
      {"a\n", "b\n", hashes({1, 2, 3}), {}, std::nullopt},                                         // an erase
      {"a\n", "a\n", hashes({1, 1, 1}), hashes({1, 1, 1, 1}), Journal::Base{"c\n", hashes({7})}},  // edits carried
  };
  for (const Journal& j : cases) {
    const auto read = read_journal(journal_text(j));
    // Reading a failed result would be undefined, so the case stops here before *read is used.
    ASSERT_TRUE(read.has_value());
    expect_same(*read, j);
  }
}

TEST(Journal, BytesNotAsVelkWroteThemAreNoJournal) {
  const std::string whole = journal_text({"a\n", "b\n", hashes({1, 2}), hashes({1, 2, 3}), std::nullopt});
  for (std::size_t at = 0; at < whole.size(); ++at) {
    std::string flipped = whole;
    // Flipping one bit makes the byte differ wherever it stands, even if only in case: 'a' (0x61)
    // becomes 'A' (0x41).
    flipped[at] = static_cast<char>(flipped[at] ^ 0x20);
    EXPECT_FALSE(read_journal(flipped).has_value()) << "a byte changed at " << at;
  }
  // Starts with the empty text and stops one byte short of the whole, which is a valid journal.
  for (std::size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(read_journal(whole.substr(0, n)).has_value()) << "cut to " << n << " bytes";
  EXPECT_FALSE(read_journal(whole + "\n").has_value());
  EXPECT_FALSE(read_journal("notes for my golf\n").has_value());
}

TEST(Journal, TheEarlierVersionsJournalIsReadForWhatItHolds) {
  // Each part follows its length and a newline: 2 takes "ab", and the 3 right after it takes
  // "cde". With "cd" the second part is a byte short.
  const auto j = read_earlier_journal("velk journal 1\n2\nab3\ncde");
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->scores, "ab");
  EXPECT_EQ(j->archive, "cde");
  EXPECT_FALSE(read_earlier_journal("velk journal 1\n2\nab3\ncd").has_value());
  EXPECT_FALSE(read_journal("velk journal 1\n2\nab3\ncde").has_value());
}

}  // namespace
}  // namespace velk
