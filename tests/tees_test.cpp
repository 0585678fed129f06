// velk tees: a tee file imported all or nothing, replacing what it names and saying so; a tee
// removed; a tee's card for the index in effect; and rounds posted from the scorecard with it.
#include "commands/tees.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "commands/add.h"
#include "commands/history.h"
#include "commands/import.h"
#include "commands/report.h"
#include "model/tee_text.h"
#include "store/tee_file.h"
#include "support/program.h"
#include "support/text.h"
#include "support/unprivileged.h"

namespace velk {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// Passed to the commands in place of the clock, so the results do not depend on when the tests
// run. Each round dated in 2026 is past or present, and 2027-01-01 is the first day refused.
constexpr std::chrono::year_month_day kToday{std::chrono::year{2026}, std::chrono::December, std::chrono::day{31}};

const std::string kHeader = std::string(kTeeHeader) + "\n";
// Par 72; stroke index 2 is hole 2, a par 4; stroke index 18 hole 12, a par 3.
const std::string kWhiteMen =
    "Heron Marsh Links,White,m,71.3,128,72,35.6,126,35.7,130,4,4,3,5,4,4,3,4,5,4,4,3,5,4,4,3,4,5,"
    "7,2,17,11,1,9,15,5,13,8,4,18,12,3,10,16,6,14\n";
// The same course and tee as kWhiteMen, so the two differ in name by gender alone and a command
// given no gender cannot choose between them.
const std::string kWhiteWomen =
    "Heron Marsh Links,White,f,76.8,137,72,38.2,134,38.6,140,4,4,3,5,4,4,3,4,5,4,4,3,5,4,4,3,4,5,"
    "7,2,17,11,1,9,15,5,13,8,4,18,12,3,10,16,6,14\n";
// Nine holes: the fields for the eighteen, the back nine and holes 10 to 18 are empty, and the par
// of 34 is the sum of the nine pars.
const std::string kGreen =
    "Alder Common,Green,m,,,34,33.1,113,,,4,3,4,5,3,4,4,3,4,,,,,,,,,,3,8,1,5,9,2,4,7,6,,,,,,,,,\n";

// One golfer's directory, holding the tee file, the text to import and the recorded rounds. Tees
// have to be imported before card() can name one.
struct Folder {
  TempDir dir;
  std::string path(const std::string& name) const { return dir.path() + "/" + name; }
  std::string tees() const { return path("tees.csv"); }
  Outcome import_tees_text(const std::string& text) {
    // The text goes through a file, so a fault is reported with the path of in.csv and the line
    // number within `text`.
    write_file(path("in.csv"), text);
    return import_tees(tees(), path("in.csv"));
  }
  // Eighteen-hole rounds typed, one a day from 1 May 2026, on a course of rating 72.0 and slope
  // 113: each's differential is the score less 72.
  void rounds(int count, int score) {
    // The buffer holds the ten characters of a date and the closing zero, and the days run on from
    // 1 May, so `count` can be at most 31. Differentials are score less 72 because a slope of 113
    // makes the factor 113 / 113, or 1.
    for (int k = 0; k < count; ++k) {
      char date[11];
      std::snprintf(date, sizeof date, "2026-05-%02d", 1 + k);
      ASSERT_EQ(add_round(dir.path(), {date, std::to_string(score), "72.0", "113", std::nullopt, std::nullopt}, kToday)
                    .status,
                0);
    }
  }
  Outcome card(const std::string& date, std::vector<std::string> holes,
               std::optional<std::string> nine = std::nullopt) {
    // The gender is stated so that the card also works in a folder where White is rated for men
    // and for women.
    return add_from_card(dir.path(), tees(), {date, "Heron Marsh Links/White", std::move(holes), nine, "m"}, kToday);
  }
};

// Scores stay text, as typed, so a test can give x for a hole not holed out or - for one not
// played.
std::vector<std::string> holes_of(std::initializer_list<const char*> h) { return {h.begin(), h.end()}; }

TEST(Tees, AnImportIsAllOrNothingAndATeeHeldIsReplacedAndNamed) {
  Folder f;
  Outcome o = f.import_tees_text(kHeader + kWhiteMen + kGreen);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "2 tees added, 0 replaced, 0 held already\n");
  const std::string before = read_file(f.tees());

  // A bad line anywhere: nothing stored, each bad line named.
  o = f.import_tees_text(kHeader + kWhiteWomen + "Heron Marsh Links,Blue,m\n" + kGreen + kGreen);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "velk: " + f.path("in.csv") + ":3: 3 fields where a tee has 46\n" + "velk: " + f.path("in.csv") +
                       ": the tee Alder Common/Green (men) comes twice\n" + "velk: " + f.path("in.csv") +
                       ": nothing was imported\n");
  EXPECT_EQ(read_file(f.tees()), before);

  std::string green_again = kGreen;
  green_again.replace(green_again.find("33.1"), 4, "33.4");
  o = f.import_tees_text(kHeader + kWhiteWomen + green_again + kWhiteMen);
  ASSERT_EQ(o.status, 0) << o.err;
  // Three outcomes in one import: the women's White is new, Green differs in its rating and is
  // replaced, and the men's White is the same as the one held.
  EXPECT_EQ(o.out, "replaced Alder Common/Green (men)\n1 tee added, 1 replaced, 1 held already\n");
  const Outcome listed = list_tees(f.tees(), Format::kCsv);
  TeeLoad load;
  const std::vector<Tee> tees = read_tees(listed.out, load);
  ASSERT_EQ(tees.size(), 3u);
  // The replaced tee stays in second place, where it was first imported, and carries the new
  // rating of 33.4 in tenths.
  EXPECT_EQ(tees[1].front->rating_tenths, 334);
  // The list as CSV is a tee file: imported again, it changes nothing.
  o = f.import_tees_text(listed.out);
  EXPECT_EQ(o.out, "0 tees added, 0 replaced, 3 held already\n");
}

TEST(Tees, ATeeIsRemovedByCourseAndTeeAndByGenderWhereBothAreRated) {
  Folder f;
  ASSERT_EQ(f.import_tees_text(kHeader + kWhiteMen + kWhiteWomen + kGreen).status, 0);
  // Matching ignores case. The refusal repeats the name as it was typed, while the removal below
  // reports it as the file spells it.
  Outcome o = remove_tee(f.tees(), "heron marsh links", "WHITE", std::nullopt);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "velk: the tee 'heron marsh links/WHITE' is rated for men and for women: say which with "
            "--gender=m or --gender=f\n");
  o = remove_tee(f.tees(), "heron marsh links", "WHITE", "f");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "removed Heron Marsh Links/White (women)\n");
  EXPECT_EQ(read_file(f.tees()), std::string(kTeeHeader) + "\r\n" + kWhiteMen.substr(0, kWhiteMen.size() - 1) + "\r\n" +
                                     kGreen.substr(0, kGreen.size() - 1) + "\r\n");
  EXPECT_EQ(remove_tee(f.tees(), "Alder Common", "Red", std::nullopt).err,
            "velk: no tee 'Alder Common/Red' in the tee file\n");
}

TEST(Tees, ADamagedTeeFileIsKeptWholeBeforeItIsReplaced) {
  Folder f;
  const std::string damaged = kHeader + kWhiteMen + "not a tee\n";
  write_file(f.tees(), damaged);
  const Outcome o = f.import_tees_text(kHeader + kGreen);
  // A damaged line in the file held does not stop the import, unlike one in the file being
  // imported. The good tees of both are stored, and the status still tells that something was
  // lost.
  EXPECT_EQ(o.status, 1) << "a line of the file was left out";
  EXPECT_NE(o.err.find("tees.csv:3: 1 field where a tee has 46; it is left out"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("the file as it was is kept as " + f.path("tees.csv.bak")), std::string::npos) << o.err;
  EXPECT_EQ(read_file(f.path("tees.csv.bak")), damaged);
  EXPECT_EQ(list_tees(f.tees(), Format::kCsv).out, std::string(kTeeHeader) + "\r\n" +
                                                       kWhiteMen.substr(0, kWhiteMen.size() - 1) + "\r\n" +
                                                       kGreen.substr(0, kGreen.size() - 1) + "\r\n");
}

TEST(Tees, AClubsTeeFileIsReadWithoutTheRightToWriteIt) {
  Folder club, golfer;
  ASSERT_EQ(club.import_tees_text(kHeader + kWhiteMen).status, 0);
  ::chmod(club.tees().c_str(), 0444);
  ::chmod(club.dir.path().c_str(), 0555);
  ::chmod(golfer.dir.path().c_str(), 0755);
  // Run without privileges because root is not held back by the permission bits set above. The
  // statuses and error texts are gathered into one string and checked outside.
  const std::string said = test::as_unprivileged([&] {
    std::string out;
    for (Format format : {Format::kText, Format::kCsv}) {
      const Outcome o = list_tees(club.tees(), format);
      out += std::to_string(o.status) + o.err;
    }
    const Outcome card = tee_card(golfer.dir.path(), club.tees(), "Heron Marsh Links/White", std::nullopt, kToday);
    out += std::to_string(card.status) + card.err;
    // Changing it needs the right to: refused, the file as it was.
    out += std::to_string(remove_tee(club.tees(), "Heron Marsh Links", "White", std::nullopt).status);
    return out;
  });
  ::chmod(club.dir.path().c_str(), 0755);
  // Two listings and the card succeed without a word, each adding just a 0, and the removal adds
  // its status 1. An unexpected error text would lengthen the string and show in the failure.
  EXPECT_EQ(said, "0001");
  EXPECT_EQ(read_file(club.tees()),
            std::string(kTeeHeader) + "\r\n" + kWhiteMen.substr(0, kWhiteMen.size() - 1) + "\r\n");
}

TEST(Tees, TheCardGivesEachHolesStrokesAndTheMostThatCountsForTheIndexInEffect) {
  Folder f;
  ASSERT_EQ(f.import_tees_text(kHeader + kWhiteMen + kGreen).status, 0);
  Outcome o = tee_card(f.dir.path(), f.tees(), "heron marsh links/white", std::nullopt, kToday);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("No index in effect on 2026-12-31: each hole counts at most par + 5 (Rule 3.1)"),
            std::string::npos);
  // With no index the second hole, a par 4, counts at most 4 + 5 = 9, and its strokes are shown as
  // a dash.
  EXPECT_NE(o.out.find("\n   2    4             2        -                 9\n"), std::string::npos) << o.out;

  // Three rounds of 96 on 72.0/113: differentials of 24.0, an index of 22.0 (the lowest less 2.0);
  // 22.0 x 128 / 113 + (71.3 - 72) = 24.2, a course handicap of 24: the published example.
  f.rounds(3, 96);
  o = tee_card(f.dir.path(), f.tees(), "Heron Marsh Links/White", std::nullopt, kToday);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("Index in effect on 2026-12-31: 22.0\n"), std::string::npos) << o.out;
  // Each nine takes half the index, 11.0. Front: 11.0 x 126 / 113 + (35.6 - 36) = 11.87, so 12.
  // Back: 11.0 x 130 / 113 + (35.7 - 36) = 12.35, so 12.
  EXPECT_NE(
      o.out.find("Course handicap (Rule 6.1): 24 for eighteen holes, 12 for the front nine, 12 for the back nine\n"),
      std::string::npos)
      << o.out;
  // 24 is one stroke on each of 18 holes and a second on stroke indexes 1 to 6. Hole 2 so gets two
  // and counts at most 4 + 2 + 2 = 8; hole 12, a par 3 of stroke index 18, gets one and counts at
  // most 3 + 2 + 1 = 6.
  EXPECT_NE(o.out.find("\n   2    4             2        2                 8\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\n  12    3            18        1                 6\n"), std::string::npos) << o.out;
}

TEST(Tees, ARoundFromTheScorecardIsRecordedWithItsAdjustedGrossScore) {
  // No index yet: a 10 on the par 4 second counts 9, par + 5.
  Folder first;
  ASSERT_EQ(first.import_tees_text(kHeader + kWhiteMen).status, 0);
  Outcome o =
      first.card("2026-04-01",
                 holes_of({"4", "10", "3", "5", "4", "4", "3", "4", "5", "4", "4", "3", "5", "4", "4", "3", "4", "5"}));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "Heron Marsh Links/White (men), 2026-04-01: no index in effect: each hole counts at most par + 5\n"
            "adjusted gross score 77 (gross 78): hole 2 counts 9 for 10\n"
            "1 round imported, 0 already recorded\n");
  // The recorded 77 is the adjusted score, and the 5.0 is its differential: (77 - 71.3) x 113 /
  // 128 = 5.03. The hole scores stay as played, with the 10, and the gross of 78 closes the line.
  EXPECT_NE(history(first.dir.path(), Format::kCsv)
                .out.find("2026-04-01,18,77,71.3,128,0,5.0,0.0,,Heron Marsh "
                          "Links,White,m,,72,4,10,3,5,4,4,3,4,5,4,4,3,5,4,4,3,4,5,78\r\n"),
            std::string::npos);

  // Three rounds of 96 give an index of 22.0 from May on, a course handicap of 24: a 9 on the
  // second counts 8, and x on the par 3 twelfth (one stroke) counts 6.
  Folder f;
  ASSERT_EQ(f.import_tees_text(kHeader + kWhiteMen + kWhiteWomen).status, 0);
  f.rounds(3, 96);
  o = f.card("2026-06-20",
             holes_of({"4", "9", "3", "5", "4", "4", "3", "4", "5", "4", "4", "x", "5", "4", "4", "3", "4", "5"}));
  ASSERT_EQ(o.status, 0) << o.err;
  // The seventeen holes with a number add up to 74. The 9 counts one less, 73, and the x adds 6,
  // which gives 79.
  EXPECT_EQ(o.out,
            "Heron Marsh Links/White (men), 2026-06-20: index in effect 22.0, course handicap 24\n"
            "adjusted gross score 79 (no gross score: not every hole was holed out): hole 2 counts 8 for 9,"
            " hole 12 counts 6 (not holed out)\n"
            "1 round imported, 0 already recorded\n");
  const Outcome h = history(f.dir.path(), Format::kCsv);
  EXPECT_NE(h.out.find("\r\n2026-06-20,18,79,71.3,128,0,"), std::string::npos) << h.out;
  // The x is stored as given and the gross field at the end is empty, since a hole not finished
  // has no score to add.
  EXPECT_NE(h.out.find(",Heron Marsh Links,White,m,,72,4,9,3,5,4,4,3,4,5,4,4,x,5,4,4,3,4,5,\r\n"), std::string::npos)
      << h.out;

  // A later change of the tee changes no recorded round.
  std::string steeper = kWhiteMen;
  steeper.replace(steeper.find("71.3,128"), 8, "73.0,140");
  ASSERT_EQ(f.import_tees_text(kHeader + steeper).status, 0);
  // The recorded line carries its own rating, slope and par, so the history must come out the
  // same, byte for byte, after the tee has changed.
  EXPECT_EQ(history(f.dir.path(), Format::kCsv).out, h.out);
}

TEST(Tees, ACardThatIsNotOneOfTheHolesPlayedIsRefusedAndNothingIsRecorded) {
  Folder f;
  ASSERT_EQ(f.import_tees_text(kHeader + kWhiteMen + kGreen).status, 0);
  const std::vector<std::string> seventeen(17, "4"), nine(9, "4");
  // The cases share one folder, which works because a refused card records nothing. Where a nine
  // or a gender is left out of the braces, the card does without it.
  struct Case {
    const char* what;
    CardGiven card;
    const char* err;
  } cases[] = {
      {"seventeen",
       {"2026-06-20", "Heron Marsh Links/White", seventeen},
       "velk: 18 hole scores are needed, one for each hole played; 17 were given\n"},
      {"nine without --nine",
       {"2026-06-20", "Heron Marsh Links/White", nine},
       "velk: 18 hole scores are needed, one for each hole played; 9 were given\n"},
      {"a hole not played",
       {"2026-06-20", "Alder Common/Green", holes_of({"4", "4", "-", "4", "4", "4", "4", "4", "4"})},
       "velk: hole score 3: every hole must be played; a round of 10 to 17 holes is not posted, since the Rules' "
       "treatment of it needs expected scores that are not published\n"},
      {"a score out of its range",
       {"2026-06-20", "Alder Common/Green", holes_of({"4", "4", "21", "4", "4", "4", "4", "4", "4"})},
       "velk: hole score 3 '21' is not a whole number from 1 to 20 or x\n"},
      {"the back nine of a nine-hole course",
       {"2026-06-20", "Alder Common/Green", nine, "back"},
       "velk: Alder Common/Green (men) is a course of nine holes: it has no back nine\n"},
      {"no such tee",
       {"2026-06-20", "Heron Marsh Links/Blue", nine},
       "velk: tees.csv: no tee 'Heron Marsh Links/Blue' in the tee file\n"},
      {"a date after today",
       {"2027-01-01", "Alder Common/Green", nine},
       "velk: the date 2027-01-01 is after today, 2026-12-31\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = add_from_card(f.dir.path(), f.tees(), c.card, kToday);
    EXPECT_EQ(o.status, 1);
    std::string err = o.err;
    // The temporary directory's path differs from run to run, so its first appearance is cut out
    // and the table can say just "tees.csv".
    if (const std::size_t at = err.find(f.dir.path() + "/"); at != std::string::npos)
      err.erase(at, f.dir.path().size() + 1);
    EXPECT_EQ(err, c.err);
    // No round was typed in this folder, so the archive must not exist at all; a card recorded by
    // mistake would create it.
    EXPECT_FALSE(test::exists(f.path("archive.csv")));
  }
}

TEST(Tees, TheReportGivesTheCourseHandicapsOfOneTeeOrOfEvery) {
  Folder f;
  ASSERT_EQ(f.import_tees_text(kHeader + kWhiteMen + kGreen).status, 0);
  f.rounds(3, 96);
  // Without a tee's name the report lists each tee held.
  Outcome o = report(f.dir.path(), {}, false, ReportTees{f.tees(), std::nullopt, std::nullopt});
  ASSERT_EQ(o.status, 0) << o.err;
  // White's figures are those on its card for an index of 22.0. Green is nine holes, so half the
  // index counts: 11.0 x 113 / 113 + (33.1 - 34) = 10.1, so 10.
  EXPECT_NE(o.out.find("Course handicaps from the tee file (Rules 6.1 and 6.1b):\n"
                       "  Heron Marsh Links/White (men): 18 holes 24, front nine 12, back nine 12\n"
                       "  Alder Common/Green (men): nine holes 10\n"),
            std::string::npos)
      << o.out;
  o = report(f.dir.path(), {}, true, ReportTees{f.tees(), "alder common/green", std::nullopt});
  ASSERT_EQ(o.status, 0) << o.err;
  // The array's closing bracket follows the first entry directly, which shows that naming one tee
  // leaves the other out.
  EXPECT_NE(o.out.find("\"tees\": [\n    {\n      \"course\": \"Alder Common\",\n      \"tee\": \"Green\",\n"
                       "      \"gender\": \"m\",\n      \"holes\": 9,\n      \"nine\": null,\n"
                       "      \"course_handicap\": 10\n    }\n  ]"),
            std::string::npos)
      << o.out;
}

}  // namespace
}  // namespace velk
