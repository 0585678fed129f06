// velk import of a scorecard's columns: rows of hole scores are posted in the order of their days,
// a given score is checked against its card, and a history imported again changes nothing.
#include "commands/import_card.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "commands/history.h"
#include "commands/import.h"
#include "model/tee_text.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

constexpr std::chrono::year_month_day kToday{std::chrono::year{2026}, std::chrono::December, std::chrono::day{31}};

const std::string kWhiteMen =
    "Heron Marsh Links,White,m,71.3,128,72,35.6,126,35.7,130,4,4,3,5,4,4,3,4,5,4,4,3,5,4,4,3,4,5,"
    "7,2,17,11,1,9,15,5,13,8,4,18,12,3,10,16,6,14\n";

std::string card_header() {
  std::string h = "date,score,rating,slope,course,tee,gender,type";
  for (int k = 1; k <= 18; ++k) h += ",hole_" + std::to_string(k);
  return h + "\n";
}

// Par on every hole but the second (a 9) and the twelfth (not holed out).
const std::string kCard = "4,9,3,5,4,4,3,4,5,4,4,x,5,4,4,3,4,5";
const std::string kNoCard = ",,,,,,,,,,,,,,,,,";

struct Folder {
  TempDir dir;
  Folder() { write_file(path("tees.csv"), std::string(kTeeHeader) + "\n" + kWhiteMen); }
  std::string path(const std::string& name) const { return dir.path() + "/" + name; }
  Outcome import(const std::string& csv) {
    write_file(path("in.csv"), csv);
    return import_rounds(dir.path(), path("in.csv"), kToday);
  }
};

TEST(ImportCard, RowsOfHoleScoresArePostedInTheOrderOfTheirDaysWithTheIndexOfEach) {
  Folder f;
  // The card comes first in the file but is played last: three rounds of 96 on 72.0/113 before it
  // give an index of 22.0, a course handicap of 24 there, so the 9 counts 8 and the x counts 6.
  const std::string csv = card_header() + "2026-06-20,,,,Heron Marsh Links,White,m,competition," + kCard + "\n" +
                          "2026-05-01,96,72.0,113,,,,," + kNoCard + "\n" + "2026-05-02,96,72.0,113,,,,," + kNoCard +
                          "\n" + "2026-05-03,96,72.0,113,,,,," + kNoCard + "\n";
  Outcome o = f.import(csv);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "4 rounds imported, 0 already recorded\n");
  const std::string h = history(f.dir.path(), Format::kCsv).out;
  EXPECT_NE(h.find("\r\n2026-06-20,18,79,71.3,128,0,"), std::string::npos) << h;
  EXPECT_NE(h.find(",Heron Marsh Links,White,m,competition,72," + kCard + ",\r\n"), std::string::npos) << h;

  // The same file again: its card is the round recorded, and nothing is added.
  o = f.import(csv);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "0 rounds imported, 4 already recorded\n");
  EXPECT_EQ(history(f.dir.path(), Format::kCsv).out, h);

  // The history, imported into an empty folder with no tee file, gives the same history.
  TempDir empty;
  write_file(empty.path() + "/h.csv", h);
  o = import_rounds(empty.path(), empty.path() + "/h.csv", kToday);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(history(empty.path(), Format::kCsv).out, h);
}

TEST(ImportCard, AScoreGivenWithItsCardIsCheckedAndTheFilesIsRecorded) {
  Folder f;
  // No index: the 9 counts 9 (par + 5), the x counts 8; the sum is 72 - 4 + 9 - 3 + 8 = 82.
  const Outcome o = f.import(card_header() + "2026-06-20,85,71.3,128,Heron Marsh Links,White,m,," + kCard + "\n");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err,
            "velk: " + f.path("in.csv") +
                ":2: the score 85 is not the adjusted gross score of its hole scores, 82; the file's is recorded\n");
  EXPECT_NE(history(f.dir.path(), Format::kCsv).out.find("\r\n2026-06-20,18,85,71.3,128,0,"), std::string::npos);
}

TEST(ImportCard, ARowThatCannotBePostedRefusesTheWholeFile) {
  struct Case {
    const char* what;
    std::string row;
    const char* err;  // after "FILE:2: "
  } cases[] = {
      {"a tee the file does not hold", "2026-06-20,,,,Heron Marsh Links,Blue,m,," + kCard,
       "the row gives hole scores and no score, and its tee cannot be found: tees.csv: no tee 'Heron Marsh Links/Blue' "
       "for "
       "men in the tee file"},
      {"ten holes", "2026-06-20,,,,Heron Marsh Links,White,m,,4,4,3,5,4,4,3,4,5,4,,,,,,,,",
       "10 hole scores where Heron Marsh Links/White (men) has 18 holes (or 9 of them: holes 1 to 9 or 10 to 18); "
       "every "
       "hole must be played, since the Rules' treatment of 10 to 17 holes needs expected scores that are not "
       "published"},
      {"a hole score out of its range", "2026-06-20,,,,Heron Marsh Links,White,m,,4,0,3,5,4,4,3,4,5,4,4,3,5,4,4,3,4,5",
       "the score of hole 2 '0' is not a whole number from 1 to 20 or x"},
      {"a type that is none", "2026-06-20,,,,Heron Marsh Links,White,m,club," + kCard,
       "the type 'club' is not home, away or competition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    const Outcome o = f.import(card_header() + "2026-05-01,96,72.0,113,,,,," + kNoCard + "\n" + c.row + "\n");
    EXPECT_EQ(o.status, 1);
    std::string err = o.err;
    for (std::size_t at; (at = err.find(f.dir.path() + "/")) != std::string::npos;)
      err.erase(at, f.dir.path().size() + 1);
    EXPECT_EQ(err, "velk: in.csv:3: " + std::string(c.err) + "\n");
    EXPECT_FALSE(test::exists(f.path("archive.csv")));
  }
}

}  // namespace
}  // namespace velk
