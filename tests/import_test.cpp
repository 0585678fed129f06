/*
 * Runs CSV text through import_rounds and checks the four things a user can see: the status, the
 * summary, the messages and the bytes of the stored record. Folder gives each case its own
 * temporary directory, writes the CSV there and imports it with a fixed date for today. The
 * expected records come from typed_scores, which lays rounds out as if they had been typed in, so
 * an import is held to the same order and figures as typing. Several tests feed it the output of
 * export_rounds, and some import twice in one folder to see that nothing is added again.
 */
#include "commands/import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "base/text.h"
#include "commands/export.h"
#include "support/cases.h"
#include "support/program.h"
#include "support/records.h"

namespace velk {
namespace {

using test::for_each_case;
using test::played;
using test::read_file;
using test::scores_of;
using test::TempDir;
using test::write_file;

// Only the differential column is optional here; the import works that figure out itself.
const std::string kHeader = "date,score,rating,slope,differential\r\n";

// The directory belongs to the Folder, so two of them in one test share nothing, and a Folder made
// inside a loop starts without a record.
struct Folder {
  TempDir dir;
  std::string path(const char* name) const { return dir.path() + "/" + name; }
  std::string scores() const { return read_file(path("scores")); }
  // Imports `csv` from a file beside the record, on the last day of 2026.
  Outcome import(std::string_view csv) {
    // Each call overwrites in.csv, so messages name the same path whichever import of a test they
    // come from.
    write_file(path("in.csv"), csv);
    return import_rounds(dir.path(), path("in.csv"), std::chrono::year_month_day{kToday});
  }
  // Fixed so that the warnings about dates after today do not depend on the day the tests run. The
  // cases for 2026-12-31 and 2027-01-01 below stand on either side of it, and their expected text
  // contains it.
  static constexpr std::chrono::year_month_day kToday{std::chrono::year{2026}, std::chrono::December,
                                                      std::chrono::day{31}};
};

// Tells a file left alone from one replaced by equal bytes: a new file renamed over the old one
// has another inode number. A rewrite in place would keep the number and go unseen.
ino_t inode_of(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

TEST(Import, ExportedThenImportedIntoAnEmptyFolderGivesTheSameBytes) {
  // Records as the program writes them, many with rounds of the same day, some with more
  // rounds typed than it keeps: the exchange sort orders equal dates by the order of placing,
  // which the export's order must bring back.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // Since 7 and 34 have no common factor, seeds 1 to 34 take each count from 1 to 34 once. Seed
    // 1 types 8 rounds; seed 3 types 22, more than the slots hold.
    int typed = 1 + static_cast<int>(seed * 7 % 34);
    std::string stored = test::typed_scores(test::random_rounds(seed, typed));
    Folder from, to;
    write_file(from.path("scores"), stored);
    Outcome out = export_rounds(from.dir.path(), Format::kCsv);
    // Asserted because an export that failed would leave nothing sensible to import.
    ASSERT_EQ(out.status, 0);
    Outcome in = to.import(out.out);
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(to.scores(), stored) << "seed " << seed << ", " << typed << " rounds typed\n" << out.out;
    // And the record it came from takes it back as already held, untouched.
    ino_t before = inode_of(from.path("scores"));
    write_file(from.path("again.csv"), out.out);
    Outcome again = import_rounds(from.dir.path(), from.path("again.csv"));
    // The export lists what the record holds, not what was typed: of 22 rounds typed, 20 come out
    // and 20 are found again.
    int held = std::min(typed, kSlots);
    EXPECT_EQ(again.out, "0 rounds imported, " + std::to_string(held) + " already recorded\n");
    EXPECT_EQ(read_file(from.path("scores")), stored);
    EXPECT_EQ(inode_of(from.path("scores")), before) << "stored although nothing changed";
  }
}

// A record holding the same round twice exports it twice, and an import into an empty folder
// records it twice: the export of that folder is byte for byte the first. Importing it again
// changes nothing.
TEST(Import, IdenticalRoundsExportedComeBackAsOftenAsTheyWereHeld) {
  Folder from, to;
  // The first two rounds are equal in every field, so only their number can tell a right import
  // from one that drops repeats.
  const std::string twice = test::typed_scores(
      {played(2024, 6, 1, 88, 71.3f, 128), played(2024, 6, 1, 88, 71.3f, 128), played(2024, 6, 8, 90, 70.5f, 121)});
  write_file(from.path("scores"), twice);
  const Outcome out = export_rounds(from.dir.path(), Format::kCsv);
  const Outcome in = to.import(out.out);
  ASSERT_EQ(in.status, 0) << in.err;
  // The second of the equal rows counts as imported: a row is not held to be recorded already
  // because the same file gave it before.
  EXPECT_EQ(in.out, "3 rounds imported, 0 already recorded\n");
  EXPECT_EQ(to.scores(), twice);
  EXPECT_EQ(export_rounds(to.dir.path(), Format::kCsv).out, out.out);
  // Equal rounds are matched one for one: two in the file against two in the record leave none to
  // add.
  EXPECT_EQ(to.import(out.out).out, "0 rounds imported, 3 already recorded\n");
  EXPECT_EQ(to.scores(), twice);
}

TEST(Import, ColumnsInAnyOrderQuotedOrNotWithoutADifferential) {
  const std::string canonical = kHeader +
                                "2024-06-20,88,71.3,128,14.74\r\n"
                                "2024-06-02,70,72.5,130,-2.17\r\n";
  Folder a;
  ASSERT_EQ(a.import(canonical).status, 0);
  const std::string expected = a.scores();
  // Shows that the reference itself is right, so that the variants below are not merely compared
  // with a shared mistake.
  EXPECT_EQ(expected, test::typed_scores({played(2024, 6, 20, 88, 71.3f, 128), played(2024, 6, 2, 70, 72.5f, 130)}));
  // Between them the variants change the order of columns and of rows, the line ends, the quoting,
  // blanks around fields, a byte order mark at the start, an empty line at the end and a rating
  // written 72.50. None of this may reach the record.
  const std::string variants[] = {
      "slope,date,rating,score\n128,2024-06-20,71.3,88\n130,2024-06-02,72.5,70\n",
      "\xEF\xBB\xBF"
      "date,score,rating,slope\r\n\"2024-06-20\",\"88\",\"71.3\",\"128\"\r\n2024-06-02,70,72.50,130\r\n",
      // The differential given is not believed: recording computes it.
      "date,score,rating,slope,differential\n2024-06-02,70,72.5,130,99.99\n 2024-06-20 , 88 ,71.3,128,\n\n",
  };
  for (const std::string& v : variants) {
    Folder b;
    Outcome o = b.import(v);
    // Only the status is checked, not the messages, because the last variant is warned about its
    // 99.99.
    EXPECT_EQ(o.status, 0) << v << o.err;
    EXPECT_EQ(o.out, "2 rounds imported, 0 already recorded\n");
    EXPECT_EQ(b.scores(), expected) << v;
  }
}

TEST(Import, AtTheFirstBadRowNothingIsStored) {
  struct Case {
    std::string csv;
    std::string error;  // after "velk: FILE"
  };
  const std::string ok = "2024-06-20,88,71.3,128\n";
  // Faults in the header are reported before any row is looked at. The fields echoed in messages
  // have their control characters written out as escapes, so that a file cannot send commands to
  // the terminal, and 30 February is refused although 29 February of a common year is taken with a
  // warning.
  const Case cases[] = {
      {"", ": no rounds in it"},
      {"date,score,rating,slope\n", ": no rounds in it"},
      {"date,score,rating,slope\n\n\n", ": no rounds in it"},
      {"date,score,rating\n2024-06-20,88,71.3\n", ":1: no column 'slope' in the header"},
      {"date,score,rating,slope,notes\n", ": no rounds in it"},
      {"Date,rating,slope,notes\n", ":1: no column 'score' in the header"},
      {"date,score,rating,slope,score\n", ":1: the column 'score' comes twice"},
      {"date,score,rating,slope\n" + ok + "2024-06-21,88,71.3\n", ":3: 3 fields where the header has 4"},
      {"date,score,rating,slope\n" + ok + "2024-06-21\n", ":3: 1 field where the header has 4"},
      {"date,score,rating,slope\n" + ok + ok + "2024-02-30,88,71.3,128\n",
       ":4: the date '2024-02-30' is not a date from 1970-01-01 to 2099-12-31 (YYYY-MM-DD)"},
      {"date,score,rating,slope\n06/20/24,88,71.3,128\n",
       ":2: the date '06/20/24' is not a date from 1970-01-01 to 2099-12-31 (YYYY-MM-DD)"},
      {"date,score,rating,slope\n1969-12-31,88,71.3,128\n",
       ":2: the date '1969-12-31' is not a date from 1970-01-01 to 2099-12-31 (YYYY-MM-DD)"},
      {"date,score,rating,slope\n2024-06-20,17,71.3,128\n",
       ":2: the score '17' is not a whole number from 18 to 32767"},
      {"date,score,rating,slope\n2024-06-20,88.5,71.3,128\n",
       ":2: the score '88.5' is not a whole number from 18 to 32767"},
      {"date,score,rating,slope\n2024-06-20,88,59.9,128\n",
       ":2: the rating '59.9' is not from 60.0 to 90.0 with at most one decimal"},
      {"date,score,rating,slope\n2024-06-20,88,71.35,128\n",
       ":2: the rating '71.35' is not from 60.0 to 90.0 with at most one decimal"},
      {"date,score,rating,slope\n2024-06-20,88,71.3,156\n", ":2: the slope '156' is not a whole number from 55 to 155"},
      {"date,score,rating,slope\n2024-06-20,88,71.3,\n", ":2: the slope '' is not a whole number from 55 to 155"},
      {"date,score,rating,slope\n" + ok + "\"2024-06-21,88,71.3,128\n", ":3: a quoted field is not closed"},
      {"date,score,rating,slope\n2024-06-20,88,71.3,12\x1b[8\n",
       ":2: the slope '12\\x1b[8' is not a whole number from 55 to 155"},
      {"date,score,rating,slope\n2024-06-20,88,71.3,\xC2\x9B"
       "1m\n",
       ":2: the slope '\\u009b1m' is not a whole number from 55 to 155"},
      // A megabyte field is echoed by its first few dozen characters.
      {"date,score,rating,slope\n2024-06-20,88,71.3," + std::string(1 << 20, '9') + "\n",
       ":2: the slope '" + std::string(kLongestEchoed, '9') + "...' is not a whole number from 55 to 155"},
  };
  for (const Case& c : cases) {
    // Each case runs with and without a record: an existing one must keep its bytes, and a missing
    // one must not be created.
    for (bool had_scores : {false, true}) {
      Folder f;
      const std::string before = scores_of({"2020  1  1 90  70.0  113 20.00"});
      if (had_scores) write_file(f.path("scores"), before);
      Outcome o = f.import(c.csv);
      EXPECT_EQ(o.status, 1) << c.csv;
      EXPECT_EQ(o.out, "") << c.csv;
      // The whole text is compared, so a second message, or a warning for an earlier good row,
      // would fail the case.
      EXPECT_EQ(o.err, "velk: " + f.path("in.csv") + c.error + "\n") << c.csv;
      if (had_scores)
        EXPECT_EQ(f.scores(), before) << c.csv;
      else
        EXPECT_FALSE(test::exists(f.path("scores"))) << c.csv;
    }
  }
}

TEST(Import, TheSummaryCountsWhatHappened) {
  // Twenty rounds held, one a week through 2025; then a batch with one new round, one held
  // already and two older than the oldest held.
  std::vector<Round> held;
  // Two rounds a month, on the 5th and the 20th, from 2025-01-05 to 2025-10-20, fill every slot.
  for (int16_t k = 0; k < kSlots; ++k)
    held.push_back(played(2025, static_cast<int16_t>(1 + k / 2), static_cast<int16_t>(k % 2 ? 20 : 5), 88, 71.3f, 128));
  Folder f;
  write_file(f.path("scores"), test::typed_scores(held));
  // The row of 2025-10-05 equals a held round in every field; on date alone it would not be a
  // match.
  Outcome o = f.import(
      "date,score,rating,slope\n"
      "2026-01-01,84,70.5,121\n"
      "2026-01-02,85,70.5,121\n"
      "2026-01-03,86,70.5,121\n"
      "2025-10-05,88,71.3,128\n"
      "2024-06-01,90,71.3,128\n"
      "2024-06-02,90,71.3,128\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // Three of the five go into the slots and push out the three oldest held, 2025-01-05, 2025-01-20
  // and 2025-02-05. The two of 2024 are older than all that remain and go to the archive alone.
  EXPECT_EQ(o.out,
            "5 rounds imported, 1 already recorded, 2 older than the twentieth in the archive only, "
            "3 older recorded rounds now in the archive only\n");
  // The slots are still full, so one newer round pushes out one more, that of 2025-02-20, and the
  // summary turns to the singular.
  Outcome single = f.import("date,score,rating,slope\n2026-02-01,84,70.5,121\n");
  EXPECT_EQ(single.out, "1 round imported, 0 already recorded, 1 older recorded round now in the archive only\n");
  // Every round is the archive's: the twenty held, the six imported, none twice.
  const std::string archive = read_file(f.path("archive.csv"));
  // One header line, the twenty rounds held at first and the 5 + 1 imported; a round pushed out of
  // the slots is not written a second time.
  EXPECT_EQ(std::count(archive.begin(), archive.end(), '\n'), 1 + kSlots + 6) << archive;
  // The file gave neither holes nor PCC; the archive's row has them filled in as 18 and 0.
  EXPECT_NE(archive.find("2024-06-01,18,90,71.3,128,0"), std::string::npos) << "an older round is archived";
}

TEST(Import, StoresAsTheProgramDoes) {
  // A damaged record is kept as scores.bak before it is first replaced.
  Folder f;
  // The first line is sound and must survive; only the second is left out.
  const std::string damaged = "2024  6 20 88  71.3  128 14.74\nnot a round\n";
  write_file(f.path("scores"), damaged);
  Outcome o = f.import("date,score,rating,slope\n2024-06-21,84,70.5,121\n");
  // The rounds are stored, and the line that was left out is named, with where it is kept.
  EXPECT_EQ(o.status, 1);
  // The summary still appears with status 1: the import itself succeeded, and the status reports
  // the line that was lost from the record.
  EXPECT_EQ(o.out, "1 round imported, 0 already recorded\n");
  EXPECT_EQ(o.err, "velk: " + f.path("scores") +
                       ":2: this line does not read as a round; it is left out\n"
                       "velk: \"" +
                       f.path("scores") + "\" held lines that do not read as rounds; the file as it was is kept in " +
                       f.path("scores.bak") + "\n");
  // The copy holds the whole file as it was, the unreadable line included, so nothing typed there
  // is gone for good.
  EXPECT_EQ(read_file(f.path("scores.bak")), damaged);
  EXPECT_EQ(f.scores(), test::typed_scores({played(2024, 6, 21, 84, 70.5f, 121), played(2024, 6, 20, 88, 71.3f, 128)}));
  // No temporary file stays behind once the record is stored.
  EXPECT_FALSE(test::exists(f.path("scores.tmp")));
  // A scores that cannot be read is not replaced.
  Folder g;
  // A directory in its place cannot be read by any user, whereas removed permissions would not
  // stop root.
  std::filesystem::create_directory(g.path("scores"));
  o = g.import("date,score,rating,slope\n2024-06-21,84,70.5,121\n");
  EXPECT_EQ(o.status, 1);
  // With no summary on the output, a script cannot take the refusal for an import of no rounds.
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "velk: " + g.path("scores") + ": nothing was imported: the file could not be read (it is a directory)\n");
}

// Files made by other programs: what is odd in them is said, and the rounds are still recorded.
TEST(Import, WhatIsOddButNoFaultIsSaidAndTheRoundsRecorded) {
  // 2024-06-20, 88, 71.3, 128 gives 14.74; 2024-06-21, 62, 72.0, 113 gives -10.00 exactly, and
  // 61 at the same course -11.00.
  struct Case {
    // Names the case; the remaining fields are the file and what is said of it.
    const char* what;
    std::string csv;
    std::string warnings;  // after "velk: FILE", one "velk: FILE" for each further line
  } cases[] = {
      {"header names in any case, with blanks around them", " Date ,SCORE, Rating,slope\n2024-06-20,88,71.3,128\n", ""},
      {"columns VELK does not know, named once",
       "date,notes,score,rating,slope,club,notes,tees\n"
       "2024-06-20,wet,88,71.3,128,Old,x,white\n",
       ":1: VELK does not know the columns 'notes', 'club', 'tees'; they are ignored"},
      {"one such column", "date,score,rating,slope,Notes\n2024-06-20,88,71.3,128,\n",
       ":1: VELK does not know the column 'Notes'; it is ignored"},
      {"a differential that agrees", "date,score,rating,slope,differential\n2024-06-20,88,71.3,128,14.74\n", ""},
      {"a differential within half a hundredth",
       "date,score,rating,slope,differential\n2024-06-20,88,71.3,128,14.744\n", ""},
      {"an empty differential", "date,score,rating,slope,differential\n2024-06-20,88,71.3,128,\n", ""},
      {"a differential that disagrees", "date,score,rating,slope,differential\n2024-06-20,88,71.3,128,14.76\n",
       ":2: the differential '14.76' is not the round's own, 14.74, which is recorded"},
      {"a differential that is no number", "date,score,rating,slope,differential\n2024-06-20,88,71.3,128,n/a\n",
       ":2: the differential 'n/a' is not the round's own, 14.74, which is recorded"},
      {"a differential of exactly -10.0", "date,score,rating,slope\n2024-06-21,62,72.0,113\n", ""},
      {"a differential below -10.0", "date,score,rating,slope\n2024-06-20,88,71.3,128\n2024-06-21,61,72.0,113\n",
       ":3: the differential -11.00 is below -10.0: is it a nine-hole score entered against an eighteen-hole rating?"},
      {"a date the calendar lacks", "date,score,rating,slope\n2024-06-20,88,71.3,128\n2023-02-29,88,71.3,128\n",
       ":3: 2023-02-29 is no calendar date (2023 has no 29 February); the round is recorded with the date as given"},
      {"today", "date,score,rating,slope\n2026-12-31,88,71.3,128\n", ""},
      {"a date after today", "date,score,rating,slope\n2027-01-01,88,71.3,128\n",
       ":2: 2027-01-01 is after today, 2026-12-31; the round is recorded, and is the latest round every index counts "
       "from"},
      {"both, for a nine-hole round", "date,holes,score,rating,slope\n2027-02-29,9,44,35.5,120\n",
       ":2: 2027-02-29 is no calendar date (2027 has no 29 February); the round is recorded with the date as given\n"
       "velk: FILE:2: 2027-02-29 is after today, 2026-12-31; the round is recorded, and is the latest round every "
       "index counts from"},
  };
  // A fresh Folder for each case keeps a round of one from counting as already recorded in the
  // next.
  for_each_case(cases, [&](const Case& c) {
    Folder f;
    Outcome o = f.import(c.csv);
    EXPECT_EQ(o.status, 0) << "a warning never fails the import";
    std::string warnings = c.warnings;
    // Puts the real path in place of FILE, which only cases with a second message contain. The
    // search starts from the beginning each time, so it ends because the path put in does not
    // itself hold that word.
    for (std::size_t at; (at = warnings.find("FILE")) != std::string::npos;) warnings.replace(at, 4, f.path("in.csv"));
    EXPECT_EQ(o.err, warnings.empty() ? "" : "velk: " + f.path("in.csv") + warnings + "\n");
    // The number of rounds differs from case to case, so only the part after it is looked for.
    EXPECT_TRUE(o.out.find(" imported, 0 already recorded") != std::string::npos) << o.out;
    // Runs for the cases that hold this round, among them those whose file claims 14.76, 14.744 or
    // n/a: (88 - 71.3) x 113 / 128 = 14.74 is stored in each.
    if (c.csv.find("2024-06-20") != std::string::npos) {
      EXPECT_NE(f.scores().find("2024  6 20 88  71.3  128 14.74\n"), std::string::npos)
          << "the computed differential is the one stored\n"
          << f.scores();
    }
  });
}

TEST(Import, ADateTheCalendarLacksStandsWhereTheScreensPutIt) {
  // In the same order as the rows of the file below, since the expected record comes from typing
  // these rounds one after another.
  const std::vector<Round> rounds = {played(2023, 3, 1, 90, 72.0f, 113), played(2023, 2, 29, 89, 72.0f, 113),
                                     played(2023, 2, 28, 88, 72.0f, 113), played(2023, 3, 2, 87, 72.0f, 113)};
  Folder f;
  Outcome o = f.import(
      "date,score,rating,slope\n2023-03-01,90,72.0,113\n2023-02-29,89,72.0,113\n2023-02-28,88,72.0,113\n"
      "2023-03-02,87,72.0,113\n");
  EXPECT_EQ(o.status, 0) << o.err;
  // No order is spelled out here: the import has to put 29 February 2023 wherever typing it would.
  EXPECT_EQ(f.scores(), test::typed_scores(rounds));
}

TEST(Import, AFileThatCannotBeRead) {
  Folder f;
  Outcome o = import_rounds(f.dir.path(), f.path("missing.csv"));
  EXPECT_EQ(o.status, 1);
  // The reason is the system's own text for the error, here and for the directory below.
  EXPECT_EQ(o.err, "velk: " + f.path("missing.csv") + ": No such file or directory\n");
  // The folder itself is given as the file: it can be opened on some systems, but not read as one.
  o = import_rounds(f.dir.path(), f.dir.path());
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "velk: " + f.dir.path() + ": Is a directory\n");
  // Neither failure may leave an empty record behind.
  EXPECT_FALSE(test::exists(f.path("scores")));
}

}  // namespace
}  // namespace velk
