// `velk history`: every round kept, and what the WHS index made of each.
#include "commands/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "base/format.h"
#include "commands/add.h"
#include "commands/import.h"
#include "support/program.h"
#include "support/records.h"
#include "support/text.h"

namespace velk {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// The history of the example rounds (add_the_example_rounds).
const char* const kHistoryCsv =
    "date,holes,score,rating,slope,pcc,differential,exceptional,index\r\n"
    "2024-06-01,18,74,72.0,113,0,2.0,-1.0,1.0\r\n"
    "2024-05-20,9,40,36.0,113,0,10.9,0.0,9.9\r\n"
    "2024-05-10,18,85,72.0,113,0,13.0,0.0,11.0\r\n"
    "2024-05-10,18,90,72.0,113,0,18.0,0.0,11.0\r\n"
    "2024-05-03,9,46,36.0,125,1,16.6,0.0,\r\n"
    "2024-05-01,9,44,35.5,120,0,16.6,0.0,\r\n";

// The expected figures can be traced by hand, oldest round first. The nine-hole rounds of 1 and 3
// May give 8.0 and 8.6 (the second is 113/125 of 46 - 36.0 - 0.5, half its PCC) and are joined
// into one differential, 16.6, shown on both rows. With 18.0 and 13.0 that makes three, so the
// index is the lowest less 2.0, 11.0. The lone nine of 20 May counts 4.0 plus 6.9 for the holes
// not played, and the index of four is 10.9 - 1.0 = 9.9.
TEST(RoundHistory, EveryRoundWithWhatTheWhsIndexMadeOfIt) {
  TempDir dir;
  test::add_the_example_rounds(dir.path());
  Outcome csv = history(dir.path(), Format::kCsv);
  EXPECT_EQ(csv.status, 0) << csv.err;
  // The 2.0 of 1 June is 7.9 below the 9.9 that stood before it, which brings the exceptional
  // reduction of -1.0; the lowest of five, 2.0, less that 1.0 is the index 1.0. Both rounds of 10
  // May show 11.0, because the index is that of the whole day and not of the single row.
  EXPECT_EQ(csv.out, kHistoryCsv);

  Outcome text = history(dir.path(), Format::kText);
  // The two oldest rows stop after the Exceptional column: a missing index is left off with no
  // trailing blanks.
  EXPECT_EQ(text.out,
            "Date        Holes  Score  Rating  Slope  PCC  Differential  Exceptional  Index\n"
            "2024-06-01     18     74    72.0    113    0           2.0         -1.0    1.0\n"
            "2024-05-20      9     40    36.0    113    0          10.9          0.0    9.9\n"
            "2024-05-10     18     85    72.0    113    0          13.0          0.0   11.0\n"
            "2024-05-10     18     90    72.0    113    0          18.0          0.0   11.0\n"
            "2024-05-03      9     46    36.0    125    1          16.6          0.0\n"
            "2024-05-01      9     44    35.5    120    0          16.6          0.0\n");

  Outcome json = history(dir.path(), Format::kJson);
  const nlohmann::json all = nlohmann::json::parse(json.out);
  // Asserted, not merely expected, because the lines below index into the array.
  ASSERT_EQ(all.size(), 6u);
  // nlohmann::json keeps its keys sorted, so this text is in alphabetical order whatever order the
  // listing wrote them in.
  EXPECT_EQ(all[0].dump(), R"({"date":"2024-06-01","differential":2.0,"exceptional":-1.0,"holes":18,"index":1.0,)"
                           R"("pcc":0,"rating":72.0,"score":74,"slope":113})");
  // Before three differentials exist there is no index; JSON says null where the CSV leaves the
  // field empty.
  EXPECT_TRUE(all[5]["index"].is_null());

  // The twenty slots hold the eighteen-hole rounds alone.
  EXPECT_EQ(read_file(dir.path() + "/scores"),
            test::stored({"2024  6  1 74  72.0  113  2.00", "2024  5 10 90  72.0  113 18.00",
                          "2024  5 10 85  72.0  113 13.00"}));
}

TEST(RoundHistory, WrittenAsItGoesInTheBytesOfTheWholeListing) {
  // An archive of some thousands of rounds, long enough to pass many of the sink's blocks.
  TempDir dir, none;
  std::string archive = "date,holes,score,rating,slope,pcc\r\n";
  // Every fifth round is of nine holes. Days stop at 28, so each date is one the calendar has and
  // no warning is raised. For k = 7 the row is 1990-08-08,18,87,73.7,107,1.
  for (int k = 0; k < 3000; ++k)
    archive +=
        format("%04d-%02d-%02d,%d,%d,%d.%d,%d,%d\r\n", 1990 + k / 100, 1 + k % 12, 1 + k % 28, k % 5 == 0 ? 9 : 18,
               k % 5 == 0 ? 40 + k % 7 : 80 + k % 13, k % 5 == 0 ? 35 : 70 + k % 4, k % 10, 100 + k % 40, k % 5 - 1);
  write_file(dir.path() + "/archive.csv", archive);
  const Outcome json = history(dir.path(), Format::kJson);
  // If this fails there may be no JSON to parse, and the parse below would throw instead of
  // reporting the error text.
  ASSERT_EQ(json.status, 0) << json.err;
  // As nlohmann's dump of the whole array gives it.
  EXPECT_TRUE(json.out == nlohmann::ordered_json::parse(json.out).dump(2) + "\n");
  // The round trip above would also hold for a listing cut short but well formed, so the rounds
  // are counted too.
  EXPECT_EQ(nlohmann::json::parse(json.out).size(), 3000u);
  EXPECT_EQ(history(none.path(), Format::kJson).out, "[]\n");
  const Outcome csv = history(dir.path(), Format::kCsv);
  // One line for the header and one for each of the 3000 rounds.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 3001);
  EXPECT_EQ(
      history(none.path(), Format::kText).out,
      "Date        Holes  Score  Rating  Slope  PCC  Differential  Exceptional  Index\nNo rounds in the archive.\n");
}

// The history CSV has to be a complete backup: the differential, exceptional and index columns are
// worked out anew from the imported rounds, and must come out as they were, nine-hole pairing
// included.
TEST(RoundHistory, ItsCsvImportedIntoAnEmptyFolderGivesItBack) {
  TempDir first, second;
  test::add_the_example_rounds(first.path());
  write_file(second.path() + "/history.csv", history(first.path(), Format::kCsv).out);
  Outcome in = import_rounds(second.path(), second.path() + "/history.csv");
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.err, "") << "the record's own columns need no word";
  // The nine-hole rounds are counted among the six, and again as archive only, because the scores
  // file has no place for them.
  EXPECT_EQ(in.out, "6 rounds imported, 0 already recorded, 3 nine-hole rounds in the archive only\n");
  EXPECT_EQ(history(second.path(), Format::kCsv).out, kHistoryCsv);
  // And again: every round is held already.
  EXPECT_EQ(import_rounds(second.path(), second.path() + "/history.csv").out,
            "0 rounds imported, 6 already recorded\n");
}

// The index 14.0 is the lowest of the three eighteen-hole differentials, 16.0, less 2.0, and the
// rows of 29 February show it just as that of 1 March does. The single nine-hole round has neither
// a partner nor an earlier index to complete it, so its differential stays empty.
TEST(RoundHistory, ADateTheCalendarLacksIsNamedAndListedWhereTheScreensPutIt) {
  TempDir dir;
  write_file(dir.path() + "/archive.csv",
             "date,holes,score,rating,slope,pcc\r\n2023-03-01,18,90,72.0,113,0\r\n2023-02-29,18,89,72.0,113,0\r\n"
             "2023-02-28,18,88,72.0,113,0\r\n2023-02-29,9,45,36.0,113,0\r\n");
  for (Format kind : {Format::kCsv, Format::kJson, Format::kText}) {
    Outcome o = history(dir.path(), kind);
    EXPECT_EQ(o.status, 0) << "the rounds are sound; only their dates are odd";
    const std::string said = "velk: " + dir.path() +
                             "/archive.csv: 2023-02-29 is no calendar date (2023 has no 29 February); the round is "
                             "listed with the date as recorded\n";
    // Two rounds bear the date, and each is named, in the same words, in every format.
    EXPECT_EQ(o.err, said + said);
    if (kind != Format::kCsv) continue;
    // Newest first: 1 March, then the two of 29 February as recorded, then 28 February.
    EXPECT_EQ(o.out,
              "date,holes,score,rating,slope,pcc,differential,exceptional,index\r\n"
              "2023-03-01,18,90,72.0,113,0,18.0,0.0,14.0\r\n"
              "2023-02-29,18,89,72.0,113,0,17.0,0.0,14.0\r\n"
              "2023-02-29,9,45,36.0,113,0,,0.0,14.0\r\n"
              "2023-02-28,18,88,72.0,113,0,16.0,0.0,\r\n");
  }
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// Identical rounds, eighteen holes and nine, make a history whose CSV, imported into an empty
// folder, gives back the same history byte for byte.
TEST(RoundHistory, IdenticalRoundsComeBackFromItsCsvAsOftenAsTheyWereRecorded) {
  TempDir first, second;
  // The fields are date, score, rating, slope, holes and PCC; with no holes given the round counts
  // as eighteen.
  const AddedRound twice[] = {{"2024-05-10", "85", "72.0", "113", std::nullopt, std::nullopt},
                              {"2024-05-10", "85", "72.0", "113", std::nullopt, std::nullopt},
                              {"2024-05-11", "44", "35.5", "120", "9", std::nullopt},
                              {"2024-05-11", "44", "35.5", "120", "9", std::nullopt}};
  for (const AddedRound& r : twice) ASSERT_EQ(add_round(first.path(), r).status, 0);
  const std::string csv = history(first.path(), Format::kCsv).out;
  // The header and four rows: the second of two equal rounds was not dropped as already recorded.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5) << csv;
  write_file(second.path() + "/history.csv", csv);
  EXPECT_EQ(import_rounds(second.path(), second.path() + "/history.csv").status, 0);
  EXPECT_EQ(history(second.path(), Format::kCsv).out, csv);
  // The scores file must agree as well, since the history alone would not show a difference in
  // what was stored there.
  EXPECT_EQ(read_file(second.path() + "/scores"), read_file(first.path() + "/scores"));
}

// A round changed by hand in "scores" is one round, changed: the history shows it once, as it now
// reads, and says what was carried.
TEST(RoundHistory, ARoundChangedByHandInScoresIsShownOnceAsItNowReads) {
  TempDir dir;
  ASSERT_EQ(add_round(dir.path(), {"2024-05-10", "105", "72.0", "113", std::nullopt, "1"}).status, 0);
  ASSERT_EQ(add_round(dir.path(), {"2024-05-12", "90", "72.0", "113", std::nullopt, std::nullopt}).status, 0);
  std::string scores = read_file(dir.path() + "/scores");
  // The blanks on both sides confine the match to the score field, and five characters replace
  // five, so the columns keep their places. Were the text absent, replace would throw and the test
  // would fail here.
  scores.replace(scores.find(" 105 "), 5, " 104 ");
  write_file(dir.path() + "/scores", scores);
  const Outcome h = history(dir.path(), Format::kCsv);
  EXPECT_EQ(h.status, 0) << h.err;
  // The PCC of 1 is known to the archive alone, yet it still counts after the change: 104 - 72.0 -
  // 1 = 31.0. With only two rounds there is no index on either row.
  EXPECT_EQ(h.out,
            "date,holes,score,rating,slope,pcc,differential,exceptional,index\r\n"
            "2024-05-12,18,90,72.0,113,0,18.0,0.0,\r\n"
            "2024-05-10,18,104,72.0,113,1,31.0,0.0,\r\n");
  EXPECT_EQ(h.err, "velk: " + dir.path() +
                       "/scores: the round of 2024-05-10 (105, 72.0, 113) was changed by hand to "
                       "2024-05-10 (104, 72.0, 113); the archive's round is changed alike\n");
  // The next save carries it, once: the archive changed in its place, its playing conditions kept.
  ASSERT_EQ(add_round(dir.path(), {"2024-05-14", "88", "72.0", "113", std::nullopt, std::nullopt}).status, 0);
  EXPECT_EQ(read_file(dir.path() + "/archive.csv"),
            "date,holes,score,rating,slope,pcc\r\n2024-05-10,18,104,72.0,113,1\r\n2024-05-12,18,90,72.0,113,0\r\n"
            "2024-05-14,18,88,72.0,113,0\r\n");
  // Once the archive agrees with scores there is nothing left to carry, so the message is not
  // repeated.
  EXPECT_EQ(history(dir.path(), Format::kCsv).err, "");
}

// What stands in the journal's place and an archive in UTF-16 are named for what they are.
TEST(RoundHistory, AJournalThatIsADirectoryAndAnArchiveInUtf16AreNamedAsSuch) {
  TempDir dir;
  // A directory cannot be read or written as a journal, so the add has to move it out of the way
  // before it can go on.
  std::filesystem::create_directory(dir.path() + "/archive.csv.journal");
  const Outcome added = add_round(dir.path(), {"2024-05-10", "85", "72.0", "113", std::nullopt, std::nullopt});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.err.find("velk: " + dir.path() +
                           "/archive.csv.journal was not VELK's own (it is a directory); it "
                           "is kept as " +
                           dir.path() + "/archive.csv.journal.bak\n"),
            std::string::npos)
      << added.err;
  // It is renamed as it stands, not deleted.
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/archive.csv.journal.bak"));

  // The length is given because the text holds null bytes, at the first of which a plain C string
  // would end: two bytes of byte order mark and six characters of two bytes make 14. The literal
  // is split since the d would otherwise be read as a further hex digit of \xFE.
  write_file(dir.path() + "/archive.csv", std::string("\xFF\xFE"
                                                      "d\0a\0t\0e\0\r\0\n\0",
                                                      14));
  const Outcome h = history(dir.path(), Format::kCsv);
  // Unlike an odd date, rounds left out make the command fail.
  EXPECT_EQ(h.status, 1);
  EXPECT_NE(h.err.find("velk: " + dir.path() +
                       "/archive.csv: it is written in UTF-16, which VELK does not read; its "
                       "rounds are left out\n"),
            std::string::npos)
      << h.err;
}

}  // namespace
}  // namespace velk
