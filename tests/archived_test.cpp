// Where the twenty slots and the archive of every round meet: which rounds are the same, which
// the archive may hold, and where each slot's round stands in it.
#include "model/archived.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/slots.h"
#include "support/cases.h"
#include "support/records.h"

namespace velk {
namespace {

using test::for_each_case;
using test::history_of;
using test::played;

// Most rows of the two tables that follow are this round with one field altered, so a failing row
// points at the field concerned.
const Round kSlotRound = played(2024, 6, 8, 90, 70.5f, 121);

// Takes the round by value, so altering a copy leaves shared constants such as kSlotRound as they
// were. The change is a plain function pointer, which a lambda converts to only while it captures
// nothing.
Round with(Round r, void (*change)(Round&)) {
  change(r);
  return r;
}

TEST(Archived, TheSameRoundHasTheSameDateScoreRatingToTheTenthSlopeAndHoles) {
  struct Case {
    const char* what;
    Round archive;
    bool same;
  } cases[] = {
      {"the archive's form of it", archived(kSlotRound), true},
      {"with the playing conditions of its day", with(archived(kSlotRound), [](Round& r) { r.pcc = 2; }), true},
      {"its rating as the archive reads it back", archive_round({2024, 6, 8}, 18, 90, 705, 121, 0), true},
      {"a differential the slots rounded otherwise", with(kSlotRound, [](Round& r) { r.differential = 21.0f; }), true},
      {"the next day", with(kSlotRound, [](Round& r) { r.date.day = 9; }), false},
      {"another score", with(kSlotRound, [](Round& r) { r.score = 91; }), false},
      {"a tenth more of rating", with(kSlotRound, [](Round& r) { r.rating = 70.6f; }), false},
      {"another slope", with(kSlotRound, [](Round& r) { r.slope = 122; }), false},
      {"nine holes", with(kSlotRound, [](Round& r) { r.holes = 9; }), false},
  };
  // Both argument orders are tried because callers may hold either form first, and the answer must
  // not depend on it.
  for_each_case(cases, [&](const Case& c) {
    EXPECT_EQ(same_round(kSlotRound, c.archive), c.same);
    EXPECT_EQ(same_round(c.archive, kSlotRound), c.same);
  });
}

// 2023 is not a leap year, yet its 29 February passes: the day is checked against the month alone.
// 30 February fails even in the leap year 2024.
TEST(Archived, OnlyARoundTheEntryFieldsCouldHaveTakenGoesToTheArchive) {
  struct Case {
    const char* what;
    Round round;
    bool archivable;
  } cases[] = {
      {"a round as typed", kSlotRound, true},
      {"29 February of any year, as the date field takes it", played(2023, 2, 29, 90, 70.5f, 121), true},
      {"a slope of 1136 from a hand edit", with(kSlotRound, [](Round& r) { r.slope = 1136; }), false},
      {"a slope of 54", with(kSlotRound, [](Round& r) { r.slope = 54; }), false},
      {"a score of 17", with(kSlotRound, [](Round& r) { r.score = 17; }), false},
      {"a rating of 59.9", with(kSlotRound, [](Round& r) { r.rating = 59.9f; }), false},
      {"a rating of 90.1", with(kSlotRound, [](Round& r) { r.rating = 90.1f; }), false},
      {"30 February",
       with(kSlotRound,
            [](Round& r) {
              // Month 2 and day 30 are each possible by themselves, so this row fails unless the
              // two are checked together.
              r.date = {2024, 2, 30};
            }),
       false},
      {"a thirteenth month", with(kSlotRound, [](Round& r) { r.date.month = 13; }), false},
  };
  for_each_case(cases, [&](const Case& c) { EXPECT_EQ(archivable(c.round), c.archivable); });
}

// Slots and archive are matched copy by copy, so one archived round accounts for one slot. What is
// left over is appended from the oldest slot to the newest.
TEST(Archived, EachSlotsRoundTheArchiveLacksIsAddedAtItsEndOldestFirst) {
  const Round held = played(2024, 6, 1, 88, 71.3f, 128), twice = played(2024, 6, 15, 85, 72.0f, 113),
              newest = played(2024, 6, 22, 87, 71.3f, 128);
  // The slope is its one field out of range, so its absence from the result is due to that.
  const Round unarchivable = with(played(2024, 6, 20, 80, 70.0f, 113), [](Round& r) { r.slope = 1136; });
  // The archive holds `held` with the playing conditions of its day, one of the two equal rounds
  // and, on the newest round's day, a nine-hole round of the same figures.
  const Round nine_of_newest = with(archived(newest), [](Round& r) { r.holes = 9; });
  // The first entry must match its slot despite its playing conditions, the second covers one of
  // the two equal slots, and the third must match none because its holes differ.
  const std::vector<Round> archive = {with(archived(held), [](Round& r) { r.pcc = 1; }), archived(twice),
                                      nine_of_newest};
  const Slots twenty = history_of({newest, unarchivable, twice, twice, held});

  // The expected tail is the second copy of twice (15 June), then newest (22 June). The 1136 slope
  // drops out, and held is already there.
  std::vector<Round> expected = archive;
  expected.push_back(archived(twice));
  expected.push_back(archived(newest));
  EXPECT_EQ(with_slots_added(archive, twenty), expected);
  EXPECT_EQ(with_slots_added(expected, twenty), expected) << "nothing more once the archive holds them";
  EXPECT_EQ(with_slots_added({}, empty_slots()), std::vector<Round>{});
}

// Each archive entry can be the place of one slot at most. The newest of several equal slots takes
// the last equal entry, and older slots take earlier ones.
TEST(Archived, OfEqualRoundsTheNewerSlotHasTheLaterRecorded) {
  const Round twice = played(2024, 6, 15, 85, 72.0f, 113), once = played(2024, 6, 1, 88, 71.3f, 128),
              missing = played(2024, 5, 1, 95, 70.0f, 120);
  const std::vector<Round> archive = {archived(twice), archived(once), archived(twice)};
  // Filled by hand without a sort, so the slot numbers used below are known.
  Slots twenty = empty_slots();
  twenty[0] = twice;
  twenty[1] = twice;
  twenty[2] = once;
  twenty[3] = missing;
  const auto places = archive_places(twenty, archive);
  EXPECT_EQ(places[0], std::optional<std::size_t>(2));
  EXPECT_EQ(places[1], std::optional<std::size_t>(0));
  EXPECT_EQ(places[2], std::optional<std::size_t>(1));
  EXPECT_EQ(places[3], std::nullopt) << "a round the archive lacks has no place";
  EXPECT_EQ(places[4], std::nullopt) << "an empty slot has none";
}

TEST(Archived, ARoundChangedInPlaceKeepsItsHolesAndPlayingConditions) {
  Round in_archive = with(archived(kSlotRound), [](Round& r) { r.pcc = -1; });
  // Date, score, rating and slope all differ from kSlotRound, so the same_round check after the
  // change shows that each of the four was taken over.
  const Round now = played(2024, 6, 9, 93, 71.0f, 125);
  change_in_place(in_archive, now);
  EXPECT_TRUE(same_round(in_archive, now));
  EXPECT_EQ(in_archive.differential, now.differential);
  EXPECT_EQ(in_archive.holes, 18);
  EXPECT_EQ(in_archive.pcc, -1);
}

}  // namespace
}  // namespace velk
