// What "scores", the archive and the journal make together: a save cut short is finished, and a
// hand edit of either file is carried into the other once, as that edit.
#include "store/reconcile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/archived.h"
#include "model/slots.h"
#include "store/archive_file.h"
#include "store/scores_file.h"
#include "support/cases.h"
#include "support/records.h"

namespace velk {
namespace {

using test::for_each_case;
using test::history_of;
using test::played;

std::vector<std::string> lines_of(const std::vector<Round>& rounds) {
  std::vector<std::string> lines;
  for (const Round& r : rounds) lines.push_back(archive_line(r));
  return lines;
}

std::vector<std::string> slots_of(const Slots& h) {
  std::vector<std::string> lines;
  for (const Round& r : h)
    if (!no_round(r)) lines.push_back(stored_line(r));
  return lines;
}

const Round kA = played(2024, 6, 1, 88, 71.3f, 128), kB = played(2024, 6, 8, 105, 70.5f, 121),
            kC = played(2024, 6, 15, 85, 72.0f, 113);
const Round kNine = archive_round({2024, 5, 1}, 9, 44, 355, 120, 0);

// reconcile() of files as a load reads them: the archive's hashes with it.
Reconciled reconciled(RecordOnDisk d) {
  d.archive_hashes = round_hashes(d.archive);
  return reconcile(d);
}

Round with_pcc(const Round& r, int pcc) {
  Round a = archived(r);
  a.pcc = pcc;
  return a;
}

// The record as a save of VELK's left it: three rounds in both files (the second with playing
// conditions of 2), a nine-hole round in the archive only, and the journal saying so.
struct Saved {
  Slots twenty = history_of({kA, kB, kC});
  std::vector<Round> archive = {kNine, archived(kA), with_pcc(kB, 2), archived(kC)};

  RecordOnDisk disk() const {
    RecordOnDisk d;
    d.scores = twenty;
    d.archive = archive;
    const std::string text = ScoresFile::text_of(twenty);
    d.journal = Journal{text, text, round_hashes(archive), round_hashes(archive), std::nullopt};
    return d;
  }
};

TEST(Reconcile, FilesAsTheJournalSaysAreTheRecordAsTheyStand) {
  const Saved s;
  const Reconciled r = reconciled(s.disk());
  EXPECT_EQ(slots_of(r.twenty), slots_of(s.twenty));
  EXPECT_EQ(lines_of(r.archive), lines_of(s.archive));
  EXPECT_TRUE(r.hand_edits.empty());
  EXPECT_FALSE(r.archive_loses_rounds);
}

TEST(Reconcile, AHandEditOfOneFileIsCarriedIntoTheOtherOnce) {
  const Round kB104 = played(2024, 6, 8, 104, 70.5f, 121), kD = played(2024, 6, 22, 90, 71.3f, 128);
  struct Case {
    const char* what;
    std::function<void(RecordOnDisk&)> edit;
    std::vector<Round> twenty;   // what the record's twenty then are
    std::vector<Round> archive;  // and its archive
    std::vector<HandEdit::Kind> said;
    bool loses_rounds;
  } cases[] = {
      {"a score changed in scores: changed in its place, its playing conditions kept",
       [&](RecordOnDisk& d) { d.scores[1] = kB104; },
       {kA, kB104, kC},
       {kNine, archived(kA), with_pcc(kB104, 2), archived(kC)},
       {HandEdit::Kind::kScoresChanged},
       false},
      {"a round typed into scores",
       [&](RecordOnDisk& d) {
         d.scores = history_of({kA, kB, kC, kD});
       },
       {kA, kB, kC, kD},
       {kNine, archived(kA), with_pcc(kB, 2), archived(kC), archived(kD)},
       {HandEdit::Kind::kScoresAdded},
       false},
      {"a round taken out of scores",
       [&](RecordOnDisk& d) {
         d.scores = history_of({kA, kC});
       },
       {kA, kC},
       {kNine, archived(kA), archived(kC)},
       {HandEdit::Kind::kScoresRemoved},
       true},
      {"a line of scores that no longer reads is no removal",
       [&](RecordOnDisk& d) {
         d.scores[1] = kEmptySlot;
         d.unreadable[1] = true;
       },
       {kA, kC},
       {kNine, archived(kA), with_pcc(kB, 2), archived(kC)},
       {},
       false},
      {"a round typed into the archive: placed among the twenty",
       [&](RecordOnDisk& d) { d.archive.push_back(archived(kD)); },
       {kA, kB, kC, kD},
       {kNine, archived(kA), with_pcc(kB, 2), archived(kC), archived(kD)},
       {HandEdit::Kind::kArchiveAdded},
       false},
      {"a round taken out of the archive: taken out of scores",
       [&](RecordOnDisk& d) { d.archive.erase(d.archive.begin() + 1); },
       {kB, kC},
       {kNine, with_pcc(kB, 2), archived(kC)},
       {HandEdit::Kind::kArchiveRemoved},
       false},
      {"the same round typed into both: one round",
       [&](RecordOnDisk& d) {
         d.scores = history_of({kA, kB, kC, kD});
         d.archive.push_back(archived(kD));
       },
       {kA, kB, kC, kD},
       {kNine, archived(kA), with_pcc(kB, 2), archived(kC), archived(kD)},
       {},
       false},
      {"a second copy of a round typed into scores is a second round",
       [&](RecordOnDisk& d) {
         d.scores = history_of({kA, kA, kB, kC});
       },
       {kA, kA, kB, kC},
       {kNine, archived(kA), with_pcc(kB, 2), archived(kC), archived(kA)},
       {HandEdit::Kind::kScoresAdded},
       false},
  };
  for_each_case(cases, [&](const Case& c) {
    RecordOnDisk d = Saved().disk();
    c.edit(d);
    const Reconciled r = reconciled(d);
    EXPECT_EQ(slots_of(r.twenty), slots_of(history_of(c.twenty)));
    EXPECT_EQ(lines_of(r.archive), lines_of(c.archive));
    std::vector<HandEdit::Kind> said;
    for (const HandEdit& e : r.hand_edits) said.push_back(e.kind);
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(r.archive_loses_rounds, c.loses_rounds);
    // Once carried, the record read against itself is what it is: nothing is carried twice.
    RecordOnDisk again;
    again.scores = r.twenty;
    again.archive = r.archive;
    again.journal = Journal{ScoresFile::text_of(r.twenty), ScoresFile::text_of(r.twenty), round_hashes(r.archive),
                            round_hashes(r.archive), std::nullopt};
    EXPECT_TRUE(reconciled(again).hand_edits.empty());
  });
}

TEST(Reconcile, ASaveCutShortAfterItsArchiveIsFinishedAndOneCutShortBeforeItIsNot) {
  const Saved s;
  const Round kD = played(2024, 6, 22, 90, 71.3f, 128);
  std::vector<Round> archive_after = s.archive;
  archive_after.push_back(archived(kD));
  const Slots twenty_after = history_of({kA, kB, kC, kD});
  const Journal journal{ScoresFile::text_of(s.twenty), ScoresFile::text_of(twenty_after), round_hashes(s.archive),
                        round_hashes(archive_after), std::nullopt};
  struct Case {
    const char* what;
    std::vector<Round> archive;
    Slots scores;
    Slots twenty;
    bool finished;
  } cases[] = {
      {"nothing written", s.archive, s.twenty, s.twenty, false},
      {"the archive written, scores not", archive_after, s.twenty, twenty_after, true},
      {"both written", archive_after, twenty_after, twenty_after, false},
  };
  for_each_case(cases, [&](const Case& c) {
    RecordOnDisk d;
    d.scores = c.scores;
    d.archive = c.archive;
    d.journal = journal;
    const Reconciled r = reconciled(d);
    EXPECT_EQ(slots_of(r.twenty), slots_of(c.twenty));
    EXPECT_EQ(lines_of(r.archive), lines_of(c.archive));
    EXPECT_EQ(r.finished_cut_short_save, c.finished);
    EXPECT_TRUE(r.hand_edits.empty());
  });
}

// A journal left by a save that finished does not outweigh a round added to the archive by hand
// afterwards: the round stays, once.
TEST(Reconcile, ARoundAddedToTheArchiveAfterAFinishedSaveStays) {
  RecordOnDisk d = Saved().disk();
  const Round old_round = archive_round({2020, 1, 5}, 18, 95, 700, 120, 1);
  d.archive.insert(d.archive.begin(), old_round);
  const Reconciled r = reconciled(d);
  EXPECT_EQ(r.archive.front(), old_round);
  EXPECT_EQ(r.archive.size(), 5u);
}

// Without the journal (a record of an earlier version), or with the archive gone, the slots'
// rounds are what the archive must hold: nothing is taken out for a file that went missing.
TEST(Reconcile, AMissingFileIsMadeAgainFromTheOther) {
  const Saved s;
  RecordOnDisk no_archive = s.disk();
  no_archive.archive.clear();
  no_archive.archive_known = false;
  const Reconciled a = reconciled(no_archive);
  EXPECT_EQ(slots_of(a.twenty), slots_of(s.twenty));
  EXPECT_EQ(lines_of(a.archive), lines_of({archived(kA), archived(kB), archived(kC)}));

  RecordOnDisk no_scores = s.disk();
  no_scores.scores = empty_slots();
  no_scores.scores_known = false;
  const Reconciled b = reconciled(no_scores);
  EXPECT_EQ(slots_of(b.twenty), slots_of(s.twenty));
  EXPECT_EQ(lines_of(b.archive), lines_of(s.archive));
  EXPECT_TRUE(b.hand_edits.empty());
}

}  // namespace
}  // namespace velk
