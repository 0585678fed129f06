/*
 * Calls the export directly on temporary folders, without keys or a screen, and checks the status,
 * output and error text it returns. Most tests write a "scores" file, export it as CSV or JSON,
 * and compare the text whole or field by field. One feeds the CSV back through the import to show
 * that the two agree on the format. The rest cover the order of the rounds, a folder that must
 * stay untouched, and a record that cannot be read.
 */
#include "commands/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "commands/import.h"
#include "support/program.h"
#include "support/records.h"

namespace velk {
namespace {

using test::read_file;
using test::scores_of;
using test::TempDir;
using test::write_file;

// Newest first, as the export gives them. The second round is below its rating, so its
// differential is negative: (70 - 72.5) * 113 / 130 = -2.17.
const std::vector<std::string> kStored = {
    "2024  6 20 88  71.3  128 14.74",
    "2024  6  2 70  72.5  130 -2.17",
    "2024  5 10 80  72.0  113  8.00",
};

TEST(Export, CsvRowsAsScoresHoldsThem) {
  TempDir dir;
  write_file(dir.path() + "/scores", scores_of(kStored));
  Outcome o = export_rounds(dir.path(), Format::kCsv);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            "date,score,rating,slope,differential\r\n"
            "2024-06-20,88,71.3,128,14.74\r\n"
            "2024-06-02,70,72.5,130,-2.17\r\n"
            "2024-05-10,80,72.0,113,8.00\r\n");
}

// The date field takes 29 February in any year: such a round is exported as recorded, so that an
// import gives it back, and said to be odd, since a spreadsheet would refuse it.
TEST(Export, ADateThatIsNoCalendarDateIsWrittenAsRecordedAndNamed) {
  TempDir dir;
  write_file(dir.path() + "/scores", scores_of({"2024  2 29 88  71.3  128 14.74", "2023  2 29 90  71.3  128 16.51"}));
  for (Format kind : {Format::kCsv, Format::kJson}) {
    Outcome o = export_rounds(dir.path(), kind);
    EXPECT_EQ(o.status, 0) << "the round is sound; only its date is odd";
    // The whole error text is compared, so 2024-02-29, a real leap day, must not be named beside
    // 2023-02-29.
    EXPECT_EQ(o.err, "velk: " + dir.path() +
                         "/scores: 2023-02-29 is no calendar date; the round is exported with the date as recorded\n");
    EXPECT_NE(o.out.find("2023-02-29"), std::string::npos);
    EXPECT_NE(o.out.find("2024-02-29"), std::string::npos);
  }
  // And the round trip loses nothing.
  TempDir again;
  write_file(again.path() + "/in.csv", export_rounds(dir.path(), Format::kCsv).out);
  EXPECT_EQ(import_rounds(again.path(), again.path() + "/in.csv").status, 0);
  EXPECT_EQ(read_file(again.path() + "/scores"),
            test::stored({"2024  2 29 88  71.3  128 14.74", "2023  2 29 90  71.3  128 16.51"}));
}

TEST(Export, JsonNumbersAreTheFiguresShown) {
  TempDir dir;
  write_file(dir.path() + "/scores", scores_of(kStored));
  Outcome o = export_rounds(dir.path(), Format::kJson);
  ASSERT_EQ(o.status, 0);
  // Not the floats behind them: 71.3, never 71.30000305175781.
  EXPECT_NE(o.out.find("\"rating\": 71.3,"), std::string::npos) << o.out;
  // No date or figure in the three rounds has four zeros in a row, so a match could only be the
  // tail of a widened float.
  EXPECT_EQ(o.out.find("0000"), std::string::npos) << o.out;
  nlohmann::json all = nlohmann::json::parse(o.out);
  ASSERT_TRUE(all.is_array());
  ASSERT_EQ(all.size(), 3u);
  const nlohmann::json& first = all[0];
  std::vector<std::string> keys;
  for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"date", "differential", "rating", "score", "slope"}));
  EXPECT_EQ(first["date"], "2024-06-20");
  EXPECT_TRUE(first["score"].is_number_integer());
  EXPECT_EQ(first["score"], 88);
  // Exact equality is meant: the text 71.3 parses to the double 71.3, while a float widened to
  // double would give 71.30000305175781 and fail.
  EXPECT_EQ(first["rating"].get<double>(), 71.3);
  EXPECT_EQ(first["slope"], 128);
  EXPECT_EQ(first["differential"].get<double>(), 14.74);
  EXPECT_EQ(all[1]["differential"].get<double>(), -2.17);
  // The keys come in the CSV's order.
  EXPECT_LT(o.out.find("\"date\""), o.out.find("\"score\""));
  // Order is checked on the raw text because a parsed nlohmann::json object keeps its keys sorted
  // by name, which would put "differential" before "slope".
  EXPECT_LT(o.out.find("\"slope\""), o.out.find("\"differential\""));
}

TEST(Export, NewestFirstWhateverTheFileOrder) {
  TempDir dir;
  // The middle line has month 88, day 88 and slope 0, and gets no row in the output. The other two
  // are stored oldest first and must come out reversed.
  write_file(dir.path() + "/scores", scores_of({"2024  5 10 80  72.0  113  8.00", "1980 88 88 190 0.0 0 50.99",
                                                "2024  6 20 88  71.3  128 14.74"}));
  Outcome o = export_rounds(dir.path(), Format::kCsv);
  EXPECT_EQ(o.out,
            "date,score,rating,slope,differential\r\n"
            "2024-06-20,88,71.3,128,14.74\r\n"
            "2024-05-10,80,72.0,113,8.00\r\n");
}

TEST(Export, WritesNothingAnywhere) {
  // A folder with no "scores" is an empty record, not an error: the CSV is its header line alone
  // and the JSON an empty array, both with status 0.
  for (Format f : {Format::kCsv, Format::kJson}) {
    TempDir dir;
    Outcome o = export_rounds(dir.path(), f);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, f == Format::kCsv ? "date,score,rating,slope,differential\r\n" : "[]\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a missing scores was created";
  }
  // A damaged file is read as the program reads it, and not kept aside as a first store would.
  TempDir dir;
  // The sound line ahead of the garbage must still be exported, and the folder must hold "scores"
  // alone afterwards, with no second copy.
  write_file(dir.path() + "/scores", "2024  6 20 88  71.3  128 14.74\ngarbage\n");
  Outcome o = export_rounds(dir.path(), Format::kCsv);
  EXPECT_EQ(o.out, "date,score,rating,slope,differential\r\n2024-06-20,88,71.3,128,14.74\r\n");
  EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string>{"scores"});
}

TEST(Export, AScoresThatCannotBeReadIsAnError) {
  TempDir dir;
  // A directory of that name cannot be read as a file even by root, whom permission bits would not
  // stop. Unlike a missing file, this gives status 1 and no output, not even the CSV header.
  std::filesystem::create_directory(dir.path() + "/scores");
  Outcome o = export_rounds(dir.path(), Format::kCsv);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "velk: " + dir.path() + "/scores: cannot be read (it is a directory)\n");
}

}  // namespace
}  // namespace velk
