// `velk add` and `velk history`: every round kept, and what the WHS index made of each.
#include "commands/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/cli.h"
#include "base/format.h"
#include "commands/add.h"
#include "commands/import.h"
#include "commands/report.h"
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

TEST(RoundHistory, EveryRoundWithWhatTheWhsIndexMadeOfIt) {
  TempDir dir;
  test::add_the_example_rounds(dir.path());
  Outcome csv = history(dir.path(), HistoryFormat::kCsv);
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, kHistoryCsv);

  Outcome text = history(dir.path(), HistoryFormat::kText);
  EXPECT_EQ(text.out,
            "Date        Holes  Score  Rating  Slope  PCC  Differential  Exceptional  Index\n"
            "2024-06-01     18     74    72.0    113    0           2.0         -1.0    1.0\n"
            "2024-05-20      9     40    36.0    113    0          10.9          0.0    9.9\n"
            "2024-05-10     18     85    72.0    113    0          13.0          0.0   11.0\n"
            "2024-05-10     18     90    72.0    113    0          18.0          0.0   11.0\n"
            "2024-05-03      9     46    36.0    125    1          16.6          0.0\n"
            "2024-05-01      9     44    35.5    120    0          16.6          0.0\n");

  Outcome json = history(dir.path(), HistoryFormat::kJson);
  const nlohmann::json all = nlohmann::json::parse(json.out);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].dump(), R"({"date":"2024-06-01","differential":2.0,"exceptional":-1.0,"holes":18,"index":1.0,)"
                           R"("pcc":0,"rating":72.0,"score":74,"slope":113})");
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
  for (int k = 0; k < 3000; ++k)
    archive += format("%04d-%02d-%02d,%d,%d,%d.%d,%d,%d\r\n", 1990 + k / 100, 1 + k % 12, 1 + k % 28,
                      k % 5 == 0 ? 9 : 18, k % 5 == 0 ? 40 + k % 7 : 80 + k % 13, k % 5 == 0 ? 35 : 70 + k % 4, k % 10,
                      100 + k % 40, k % 5 - 1);
  write_file(dir.path() + "/archive.csv", archive);
  const Outcome json = history(dir.path(), HistoryFormat::kJson);
  ASSERT_EQ(json.status, 0) << json.err;
  // As nlohmann's dump of the whole array gives it.
  EXPECT_TRUE(json.out == nlohmann::ordered_json::parse(json.out).dump(2) + "\n");
  EXPECT_EQ(nlohmann::json::parse(json.out).size(), 3000u);
  EXPECT_EQ(history(none.path(), HistoryFormat::kJson).out, "[]\n");
  const Outcome csv = history(dir.path(), HistoryFormat::kCsv);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 3001);
  EXPECT_EQ(history(none.path(), HistoryFormat::kText).out,
            "Date        Holes  Score  Rating  Slope  PCC  Differential  Exceptional  Index\nNo rounds in the archive.\n");
}

TEST(RoundHistory, ItsCsvImportedIntoAnEmptyFolderGivesItBack) {
  TempDir first, second;
  test::add_the_example_rounds(first.path());
  write_file(second.path() + "/history.csv", history(first.path(), HistoryFormat::kCsv).out);
  Outcome in = import_rounds(second.path(), second.path() + "/history.csv");
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.err, "") << "the record's own columns need no word";
  EXPECT_EQ(in.out, "6 rounds imported, 0 already recorded, 3 nine-hole rounds in the archive only\n");
  EXPECT_EQ(history(second.path(), HistoryFormat::kCsv).out, kHistoryCsv);
  // And again: every round is held already.
  EXPECT_EQ(import_rounds(second.path(), second.path() + "/history.csv").out, "0 rounds imported, 6 already recorded\n");
}

TEST(RoundHistory, TheReportSaysWhatTheRulesDid) {
  TempDir dir;
  test::add_the_example_rounds(dir.path());
  Outcome json = report(dir.path(), {}, true);
  EXPECT_EQ(nlohmann::ordered_json::parse(json.out)["whs"].dump(),
            R"({"index":1.0,"course_handicap":null,"low_index":null,"cap":"none","exceptional":-1.0})");
  Outcome text = report(dir.path(), {});
  EXPECT_NE(text.out.find("WHS index: 1.0\n  The lowest of the 5 WHS differentials of the record, to a tenth.\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Exceptional scores took 1.0 off the differentials of the record, in all."),
            std::string::npos);
  EXPECT_NE(text.out.find("3 nine-hole rounds stand behind the differentials of the record."), std::string::npos);
  EXPECT_NE(text.out.find("3 rounds recorded, the latest on 2024-06-01; 6 in the archive"), std::string::npos);
}

TEST(Add, OneRoundAsAnImportOfOneRowWould) {
  struct Case {
    const char* what;
    AddedRound round;
    int status;
    const char* err;
  } cases[] = {
      {"an eighteen-hole round", {"2024-06-20", "88", "71.3", "128", {}, {}}, 0, ""},
      {"a nine-hole round", {"2024-06-20", "44", "35.5", "120", "9", {}}, 0, ""},
      {"the playing conditions", {"2024-06-20", "88", "71.3", "128", "18", "-1"}, 0, ""},
      {"a score too low", {"2024-06-20", "17", "71.3", "128", {}, {}}, 1,
       "velk: the score '17' is not a whole number from 18 to 32767\n"},
      {"nine holes' score", {"2024-06-20", "8", "35.5", "120", "9", {}}, 1,
       "velk: the score '8' is not a whole number from 9 to 32767 for nine holes\n"},
      {"nine holes' rating", {"2024-06-20", "44", "71.3", "120", "9", {}}, 1,
       "velk: the rating '71.3' is not from 27.0 to 45.0 with at most one decimal for nine holes\n"},
      {"holes", {"2024-06-20", "88", "71.3", "128", "12", {}}, 1, "velk: the holes '12' are not 18 or 9\n"},
      {"pcc", {"2024-06-20", "88", "71.3", "128", {}, "4"}, 1, "velk: the pcc '4' is not a whole number from -1 to 3\n"},
      {"a date", {"2024-02-30", "88", "71.3", "128", {}, {}}, 1,
       "velk: the date '2024-02-30' is not a date from 1970-01-01 to 2099-12-31 (YYYY-MM-DD)\n"},
      {"a date the calendar lacks, which the screens take", {"2023-02-29", "88", "71.3", "128", {}, {}}, 1,
       "velk: the date 2023-02-29 is no calendar date (2023 has no 29 February)\n"},
      {"the 29th of February of a leap year", {"2024-02-29", "88", "71.3", "128", {}, {}}, 0, ""},
      {"leading zeros", {"2024-06-20", "088", "071.3", "0128", "018", "00"}, 0, ""},
      {"a differential below -10.0", {"2024-06-20", "61", "72.0", "113", {}, {}}, 0,
       "velk: the differential -11.00 is below -10.0: is it a nine-hole score entered against an eighteen-hole "
       "rating?\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Outcome o = add_round(dir.path(), c.round);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    if (c.status == 0) {
      EXPECT_EQ(o.out, "1 round imported, 0 already recorded" +
                           std::string(c.round.holes == std::optional<std::string>("9") ? ", 1 nine-hole round in the archive only"
                                                                                        : "") +
                           "\n");
    } else {
      EXPECT_TRUE(test::names_in(dir.path()).empty()) << "nothing stored";
    }
  }
}

TEST(Add, ADateAfterTodayIsRefused) {
  using namespace std::chrono;
  struct Case {
    const char* date;
    year_month_day today;
    const char* err;  // "": recorded
  } cases[] = {
      {"2024-06-20", 2024y / June / 20, ""},
      {"2024-06-21", 2024y / June / 20, "velk: the date 2024-06-21 is after today, 2024-06-20\n"},
      {"2025-01-01", 2024y / December / 31, "velk: the date 2025-01-01 is after today, 2024-12-31\n"},
      {"2023-02-28", 2023y / February / 28, ""},
      {"2023-02-29", 2023y / March / 1, "velk: the date 2023-02-29 is no calendar date (2023 has no 29 February)\n"},
      {"2024-02-29", 2024y / February / 28, "velk: the date 2024-02-29 is after today, 2024-02-28\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    TempDir dir;
    Outcome o = add_round(dir.path(), {c.date, "88", "71.3", "128", {}, {}}, c.today);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.status, *c.err ? 1 : 0);
    if (*c.err) {
      EXPECT_TRUE(test::names_in(dir.path()).empty()) << "nothing stored";
    }
  }
}

TEST(RoundHistory, ADateTheCalendarLacksIsNamedAndListedWhereTheScreensPutIt) {
  TempDir dir;
  write_file(dir.path() + "/archive.csv",
             "date,holes,score,rating,slope,pcc\r\n2023-03-01,18,90,72.0,113,0\r\n2023-02-29,18,89,72.0,113,0\r\n"
             "2023-02-28,18,88,72.0,113,0\r\n2023-02-29,9,45,36.0,113,0\r\n");
  for (HistoryFormat kind : {HistoryFormat::kCsv, HistoryFormat::kJson, HistoryFormat::kText}) {
    Outcome o = history(dir.path(), kind);
    EXPECT_EQ(o.status, 0) << "the rounds are sound; only their dates are odd";
    const std::string said = "velk: " + dir.path() +
                             "/archive.csv: 2023-02-29 is no calendar date (2023 has no 29 February); the round is "
                             "listed with the date as recorded\n";
    EXPECT_EQ(o.err, said + said);
    if (kind != HistoryFormat::kCsv) continue;
    // Newest first: 1 March, then the two of 29 February as recorded, then 28 February.
    EXPECT_EQ(o.out,
              "date,holes,score,rating,slope,pcc,differential,exceptional,index\r\n"
              "2023-03-01,18,90,72.0,113,0,18.0,0.0,14.0\r\n"
              "2023-02-29,18,89,72.0,113,0,17.0,0.0,14.0\r\n"
              "2023-02-29,9,45,36.0,113,0,,0.0,14.0\r\n"
              "2023-02-28,18,88,72.0,113,0,16.0,0.0,\r\n");
  }
}

TEST(Add, TheCommandLineAsksForEveryArgumentAndKnowsItsOptions) {
  struct Case {
    std::vector<std::string_view> args;
    const char* err;  // "": taken
  } cases[] = {
      {{"add", "2024-06-20", "88", "71.3", "128"}, ""},
      {{"add", "2024-06-20", "44", "35.5", "120", "--holes=9", "--pcc", "2"}, ""},
      {{"add", "2024-06-20", "88", "71.3"}, "velk: add needs DATE SCORE RATING SLOPE\n"},
      {{"add", "2024-06-20", "88", "71.3", "128", "x"}, "velk: unexpected argument 'x'\n"},
      {{"add", "2024-06-20", "88", "71.3", "128", "--slope=1"}, "velk: unrecognized option '--slope=1'\n"},
      {{"add", "2024-06-20", "88", "71.3", "128", "--holes"}, "velk: option '--holes' requires an argument\n"},
  };
  for (const Case& c : cases) {
    Start s = decide_start(c.args, false, false);
    if (!*c.err) {
      EXPECT_EQ(s.action, Action::kAdd) << s.err;
      continue;
    }
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.err, std::string(c.err) + "Try 'velk add --help' for more information.\n");
  }
  Start s = decide_start({"add", "2024-06-20", "44", "35.5", "120", "--holes=9", "--pcc", "2"}, false, false);
  EXPECT_EQ(s.operands, (std::vector<std::string>{"2024-06-20", "44", "35.5", "120"}));
  EXPECT_EQ(s.holes, "9");
  EXPECT_EQ(s.pcc, "2");
}

TEST(Add, ANegativeNumberIsAValueNotAnOption) {
  struct Case {
    std::vector<std::string_view> args;
    std::vector<std::string> operands;
    std::optional<std::string> pcc;
  } cases[] = {
      {{"add", "2024-01-01", "-5", "72.0", "113"}, {"2024-01-01", "-5", "72.0", "113"}, {}},
      {{"add", "2024-01-01", "88", "-72.0", "-113", "--pcc", "-1"}, {"2024-01-01", "88", "-72.0", "-113"}, "-1"},
      {{"add", "--pcc", "-1", "2024-01-01", "88", "72.0", "113"}, {"2024-01-01", "88", "72.0", "113"}, "-1"},
      {{"add", "2024-01-01", "88", "72.0", "113", "--pcc=-1"}, {"2024-01-01", "88", "72.0", "113"}, "-1"},
      {{"add", "-C", "-5", "2024-01-01", "88", "72.0", "113"}, {"2024-01-01", "88", "72.0", "113"}, {}},
  };
  for (const Case& c : cases) {
    Start s = decide_start(c.args, false, false);
    EXPECT_EQ(s.action, Action::kAdd) << s.err;
    EXPECT_EQ(s.operands, c.operands);
    EXPECT_EQ(s.pcc, c.pcc);
  }
  EXPECT_EQ(decide_start({"add", "-C", "-5", "2024-01-01", "88", "72.0", "113"}, false, false).dir, "-5");
  // The score is then judged as any other, and a dash before a letter is still an option.
  TempDir dir;
  EXPECT_EQ(add_round(dir.path(), {"2024-01-01", "-5", "72.0", "113", {}, {}}).err,
            "velk: the score '-5' is not a whole number from 18 to 32767\n");
  Start x = decide_start({"add", "2024-01-01", "-x", "72.0", "113"}, false, false);
  EXPECT_EQ(x.err, "velk: invalid option -- 'x'\nTry 'velk add --help' for more information.\n");
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// Identical rounds, eighteen holes and nine, make a history whose CSV, imported into an empty
// folder, gives back the same history byte for byte.
TEST(RoundHistory, IdenticalRoundsComeBackFromItsCsvAsOftenAsTheyWereRecorded) {
  TempDir first, second;
  const AddedRound twice[] = {{"2024-05-10", "85", "72.0", "113", std::nullopt, std::nullopt},
                              {"2024-05-10", "85", "72.0", "113", std::nullopt, std::nullopt},
                              {"2024-05-11", "44", "35.5", "120", "9", std::nullopt},
                              {"2024-05-11", "44", "35.5", "120", "9", std::nullopt}};
  for (const AddedRound& r : twice) ASSERT_EQ(add_round(first.path(), r).status, 0);
  const std::string csv = history(first.path(), HistoryFormat::kCsv).out;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5) << csv;
  write_file(second.path() + "/history.csv", csv);
  EXPECT_EQ(import_rounds(second.path(), second.path() + "/history.csv").status, 0);
  EXPECT_EQ(history(second.path(), HistoryFormat::kCsv).out, csv);
  EXPECT_EQ(read_file(second.path() + "/scores"), read_file(first.path() + "/scores"));
}

// A round changed by hand in "scores" is one round, changed: the history shows it once, as it now
// reads, and says what was carried.
TEST(RoundHistory, ARoundChangedByHandInScoresIsShownOnceAsItNowReads) {
  TempDir dir;
  ASSERT_EQ(add_round(dir.path(), {"2024-05-10", "105", "72.0", "113", std::nullopt, "1"}).status, 0);
  ASSERT_EQ(add_round(dir.path(), {"2024-05-12", "90", "72.0", "113", std::nullopt, std::nullopt}).status, 0);
  std::string scores = read_file(dir.path() + "/scores");
  scores.replace(scores.find(" 105 "), 5, " 104 ");
  write_file(dir.path() + "/scores", scores);
  const Outcome h = history(dir.path(), HistoryFormat::kCsv);
  EXPECT_EQ(h.status, 0) << h.err;
  EXPECT_EQ(h.out,
            "date,holes,score,rating,slope,pcc,differential,exceptional,index\r\n"
            "2024-05-12,18,90,72.0,113,0,18.0,0.0,\r\n"
            "2024-05-10,18,104,72.0,113,1,31.0,0.0,\r\n");
  EXPECT_EQ(h.err, "velk: " + dir.path() + "/scores: the round of 2024-05-10 (105, 72.0, 113) was changed by hand to "
                   "2024-05-10 (104, 72.0, 113); the archive's round is changed alike\n");
  // The next save carries it, once: the archive changed in its place, its playing conditions kept.
  ASSERT_EQ(add_round(dir.path(), {"2024-05-14", "88", "72.0", "113", std::nullopt, std::nullopt}).status, 0);
  EXPECT_EQ(read_file(dir.path() + "/archive.csv"),
            "date,holes,score,rating,slope,pcc\r\n2024-05-10,18,104,72.0,113,1\r\n2024-05-12,18,90,72.0,113,0\r\n"
            "2024-05-14,18,88,72.0,113,0\r\n");
  EXPECT_EQ(history(dir.path(), HistoryFormat::kCsv).err, "");
}

// What stands in the journal's place and an archive in UTF-16 are named for what they are.
TEST(RoundHistory, AJournalThatIsADirectoryAndAnArchiveInUtf16AreNamedAsSuch) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() + "/archive.csv.journal");
  const Outcome added = add_round(dir.path(), {"2024-05-10", "85", "72.0", "113", std::nullopt, std::nullopt});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.err.find("velk: " + dir.path() + "/archive.csv.journal was not VELK's own (it is a directory); it "
                           "is kept as " + dir.path() + "/archive.csv.journal.bak\n"),
            std::string::npos)
      << added.err;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/archive.csv.journal.bak"));

  write_file(dir.path() + "/archive.csv", std::string("\xFF\xFE" "d\0a\0t\0e\0\r\0\n\0", 14));
  const Outcome h = history(dir.path(), HistoryFormat::kCsv);
  EXPECT_EQ(h.status, 1);
  EXPECT_NE(h.err.find("velk: " + dir.path() + "/archive.csv: it is written in UTF-16, which VELK does not read; its "
                       "rounds are left out\n"),
            std::string::npos)
      << h.err;
}

}  // namespace
}  // namespace velk
