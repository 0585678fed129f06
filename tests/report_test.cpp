/*
 * Runs the report command on records written to a temporary directory and checks its text, its
 * JSON, its exit status and its error output. Most tests go through report_of, which writes
 * "scores" and the player's name, and pick figures out of the text with after. The classic figures
 * are also compared with those the interactive program shows, which screen_index and
 * screen_handicap read by pressing keys. The cap tests write an archive instead, because they need
 * more rounds in a chosen order of dates. Expected figures are worked out by hand from score,
 * rating and slope: a differential is (score - rating) x 113 / slope.
 */
#include "commands/report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "base/format.h"
#include "support/cases.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "support/records.h"

namespace velk {
namespace {

using test::for_each_case;
using test::lines_of;
using test::played;
using test::Program;
using test::read_file;
using test::TempDir;
using test::write_file;

// The text after `head` on the line that starts with it, or "(missing)".
std::string after(const std::string& report, const std::string& head) {
  // The first matching line wins. The head has to include the blank after its colon, as in
  // "Classic index: ", or that blank stays in the result and the comparison fails.
  for (const std::string& l : lines_of(report))
    if (l.starts_with(head)) return l.substr(head.size());
  return "(missing)";
}

// What the screens show for the same record: the index on the Handicap Information screen,
// the handicap on the playing-handicap panel.
std::string screen_index(const std::string& scores) {
  // A record goes in as the text of "scores", the same text that report_of writes, so both sides
  // of a comparison start from identical input.
  Program p;
  p.with_scores(scores).keys("<F6><F6>");
  for (const std::string& row : p.rows())
    if (auto at = row.find("GIVES YOUR HANDICAP INDEX:"); at != std::string::npos) {
      // 26 is the length of the label searched for above; change the two together. What follows is
      // padded with blanks, so the figure is what stands between them. If no blank follows it,
      // find gives npos and substr keeps the whole rest.
      std::string rest = row.substr(at + 26);
      rest = rest.substr(rest.find_first_not_of(' '));
      return rest.substr(0, rest.find(' '));
    }
  return "(no index on the screen)";
}

// Gives the handicap as the panel prints it, a plus sign included, so that it can be compared as
// text with the report's line.
std::string screen_handicap(const std::string& scores, int slope) {
  Program p;
  // The slope is typed after F8 and the newline enters it. The sentence with the answer is then
  // looked for in row 1 only.
  p.with_scores(scores).keys("<F6><F6><F8>" + std::to_string(slope) + "\n");
  std::string row = p.row(1);
  auto at = row.find("YOUR HANDICAP IS ");
  if (at == std::string::npos) return "(no handicap on the screen)";
  // 17 is the length of "YOUR HANDICAP IS " with its closing blank.
  std::string rest = row.substr(at + 17);
  rest = rest.substr(rest.find_first_not_of(' '));
  return rest.substr(0, rest.find(' '));
}

// Each call works in a directory of its own, so no record carries over from one report to the
// next. With the default course there is no slope, and the report then has no course handicaps.
Outcome report_of(const std::string& scores, ReportCourse course = {}) {
  TempDir dir;
  write_file(dir.path() + "/scores", scores);
  write_file(dir.path() + "/name.fil", "Pat Golfer\n");
  return report(dir.path(), course);
}

// Text is compared with text, so a difference in rounding, in the number of decimals or in how a
// plus index is written fails as well as a wrong figure.
TEST(Report, TheClassicFiguresAreTheScreens) {
  // Records of every band of the classic index, plus handicaps among them.
  std::vector<std::string> records;
  for (int n : {1, 3, 4, 5, 7, 10, 11, 16, 20, 26})
    records.push_back(test::typed_scores(test::random_rounds(100 + n, n)));
  // Differentials of -2.17, -2.42 and 0.00, so the lower ones are below zero and the index is a
  // plus.
  records.push_back(test::typed_scores(
      {played(2024, 6, 1, 70, 72.5f, 130), played(2024, 6, 2, 69, 72.0f, 140), played(2024, 6, 3, 72, 72.0f, 113)}));
  records.push_back(test::sample_scores());
  for (const std::string& scores : records) {
    // 55 and 155 are the ends of the range the command accepts. At 113 the factor slope / 113 is
    // 1, so the handicap is just the index as a whole number.
    for (int slope : {55, 113, 125, 155}) {
      // The classic course handicap needs the slope alone; rating and par can stay out.
      Outcome o = report_of(scores, {std::to_string(slope), std::nullopt, std::nullopt});
      ASSERT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(after(o.out, "Classic index: "), screen_index(scores)) << scores;
      EXPECT_EQ(after(o.out, "Classic course handicap: "), screen_handicap(scores, slope)) << slope << "\n" << scores;
    }
  }
}

TEST(Report, TheExampleRecord) {
  // docs/pictures/sample.scores: twelve rounds. The classic index averages the ten lowest
  // differentials, 14.40, times 0.96. The WHS differentials, lowest first, are 10.7, 12.6,
  // 12.7, 14.6, ...: four of twelve average 12.65, which rounds up to 12.7. For slope 125,
  // rating 71.3 and par 72: 12.7 x 125 / 113 = 14.05, less 0.7, is 13.35: 13.
  Outcome o = report_of(test::sample_scores(), {"125", "71.3", "72"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::vector<std::string> lines = lines_of(o.out);
  // The lines are indexed below up to lines[8]. ASSERT ends the test on a shorter report, where
  // EXPECT would go on and read past the end.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "VELK handicap record of Pat Golfer");
  EXPECT_EQ(lines[1], "12 rounds recorded, the latest on 2026-10-11");
  EXPECT_EQ(lines[3], "  #  Date        Score  Rating  Slope  Differential  WHS diff.  Used by");
  // (88 - 71.3) x 113 / 128 = 14.74, to a tenth 14.7. It is among the ten lowest that the classic
  // index averages but not among the four of the WHS index, so only "classic" is named.
  EXPECT_EQ(lines[4], "  1  2026-10-11     88    71.3    128         14.74       14.7  classic");
  // (84 - 70.5) x 113 / 121 = 12.61, the second lowest of the record, so both indexes use it.
  EXPECT_EQ(lines[5], "  2  2026-09-27     84    70.5    121         12.61       12.6  classic, WHS");
  // (93 - 73.1) x 113 / 134 = 16.78 is used by neither index. The row then ends right after the
  // figure, with no blanks behind it.
  EXPECT_EQ(lines[8], "  5  2026-08-16     93    73.1    134         16.78       16.8");
  EXPECT_EQ(after(o.out, "Classic index: "), "13.82");
  EXPECT_EQ(after(o.out, "WHS index: "), "12.7");
  // 13.82 x 125 / 113 = 15.29, so 15. Rating and par do not enter here, while the WHS handicap
  // below takes off 0.7 for them.
  EXPECT_EQ(after(o.out, "Classic course handicap: "), "15");
  EXPECT_EQ(after(o.out, "WHS course handicap: "), "13");
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
  // Where each index comes from, said plainly.
  for (const char* words :
       {"twenty rounds\nof \"scores\"", "every round\nof the archive", "exceptional scores", "low index"})
    EXPECT_NE(o.out.find(words), std::string::npos) << words;
}

// Too few rounds is an answer and not an error: the status stays 0, and each line says why its
// figure is absent.
TEST(Report, FewRoundsSayWhatIsMissing) {
  Outcome none = report_of(test::typed_scores({}));
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(after(none.out, "Classic index: "), "none (no rounds recorded)");
  EXPECT_EQ(after(none.out, "WHS index: "), "none (it needs at least 3 score differentials; the record holds 0)");
  // At slope 113 a differential is simply score less rating: 13.0 and 18.0. Of two rounds the
  // classic index uses only the lower.
  Outcome two = report_of(test::typed_scores({played(2024, 6, 1, 85, 72.0f, 113), played(2024, 6, 2, 90, 72.0f, 113)}),
                          {"120", "72.0", "72"});
  EXPECT_EQ(after(two.out, "Classic index: "), "12.48");  // 13.00 x 0.96
  EXPECT_EQ(after(two.out, "WHS index: "), "none (it needs at least 3 score differentials; the record holds 2)");
  // 12.48 x 120 / 113 = 13.25, so 13. The classic handicap is given even though the WHS one has no
  // index to start from.
  EXPECT_EQ(after(two.out, "Classic course handicap: "), "13");
  EXPECT_EQ(after(two.out, "WHS course handicap: "), "none (no WHS index)");
  // Without a slope there are no course handicaps at all.
  Outcome plain = report_of(test::typed_scores({played(2024, 6, 1, 85, 72.0f, 113)}));
  EXPECT_EQ(plain.out.find("course handicap"), std::string::npos);
}

TEST(Report, APlusIndexIsShownAsOnTheScreen) {
  // Differentials -2.17, -3.47 and 0.00; WHS: -2.2, -3.5 and 0.0, the lowest less 2.0.
  Outcome o = report_of(test::typed_scores({played(2024, 6, 1, 70, 72.5f, 130), played(2024, 6, 2, 69, 72.5f, 114),
                                            played(2024, 6, 3, 72, 72.0f, 113)}),
                        {"113", "72.0", "72"});
  // The lowest differential alone counts: -3.47 x 0.96 = -3.33. An index below zero is written
  // with a plus sign in place of the minus.
  EXPECT_EQ(after(o.out, "Classic index: "), "+3.33");
  EXPECT_EQ(after(o.out, "WHS index: "), "+5.5");
  EXPECT_EQ(after(o.out, "Classic course handicap: "), "+3");
  // With slope 113 and the rating equal to the par, the handicap is -5.5 made whole. The half goes
  // up, towards zero, which gives -5 and so "+5", not "+6".
  EXPECT_EQ(after(o.out, "WHS course handicap: "), "+5");
}

// Every line of every report fits 80 columns: every count of rounds, the 54.0 cap, every
// adjustment, plus handicaps, with a course and without.
TEST(Report, EveryLineFitsEightyColumns) {
  struct Kind {
    const char* what;
    int16_t score;
    float rating;
    int16_t slope;
  } kinds[] = {
      {"ordinary rounds", 88, 71.3f, 128},
      {"rounds far above the cap", 300, 60.0f, 55},  // differentials near 493: WHS at most 54.0
      {"plus rounds", 62, 72.0f, 155},
  };
  // The full courses sit at the ends of the accepted ranges, which makes the adjustment of rating
  // less par as large as it can be: 90.0 - 50 = +40 and 60.0 - 90 = -30 for eighteen holes, 45.0 -
  // 27 = +18 and 27.0 - 45 = -18 for nine.
  const std::vector<ReportCourse> courses = {{},
                                             {"55", std::nullopt, std::nullopt},
                                             {"155", "90.0", "50"},
                                             {"55", "60.0", "90"},
                                             {"155", "45.0", "27", "9"},
                                             {"55", "27.0", "45", "9"}};
  for (const Kind& k : kinds) {
    // Both ends are included: no rounds, where the lines explain what is missing, up to a full
    // list of slots.
    for (int held = 0; held <= kSlots; ++held) {
      std::vector<Round> rounds;
      // The day is at most 20, so it exists in whichever month n % 12 picks. From the thirteenth
      // round on the months start again at January, so the rounds are not added in order of date.
      // n % 3 keeps the scores from being all equal.
      for (int n = 0; n < held; ++n)
        rounds.push_back(played(2024, static_cast<int16_t>(1 + n % 12), static_cast<int16_t>(1 + n), k.score + n % 3,
                                k.rating, k.slope));
      const std::string scores = test::typed_scores(rounds);
      for (const ReportCourse& course : courses) {
        Outcome o = report_of(scores, course);
        ASSERT_EQ(o.status, 0) << o.err;
        for (const std::string& l : lines_of(o.out))
          EXPECT_LE(l.size(), 80u) << k.what << ", " << held << " rounds:\n" << l;
      }
    }
  }
}

// The same records and courses as in the text tests above, so the expected figures can be checked
// against those. Where the text says "none" with a reason, the JSON has null, and a plus index
// such as +3.33 is -3.33.
TEST(Report, JsonGivesTheSameFiguresForScripts) {
  const std::string sample = test::sample_scores();
  const std::string plus = test::typed_scores(
      {played(2024, 6, 1, 70, 72.5f, 130), played(2024, 6, 2, 69, 72.5f, 114), played(2024, 6, 3, 72, 72.0f, 113)});
  const std::string two = test::typed_scores({played(2024, 6, 1, 85, 72.0f, 113), played(2024, 6, 2, 90, 72.0f, 113)});
  const std::optional<std::string> none;
  struct Case {
    const char* what;
    std::string scores;
    ReportCourse course;
    const char* json;
  } cases[] = {
      {"the example record, with a course",
       sample,
       {"125", "71.3", "72"},
       R"({"name":"Pat Golfer","rounds":12,"classic":{"index":13.82,"course_handicap":15},)"
       R"("whs":{"index":12.7,"course_handicap":13,"low_index":null,"cap":"none","exceptional":0.0}})"},
      {"no course: no course handicaps",
       sample,
       {},
       R"({"name":"Pat Golfer","rounds":12,"classic":{"index":13.82,"course_handicap":null},)"
       R"("whs":{"index":12.7,"course_handicap":null,"low_index":null,"cap":"none","exceptional":0.0}})"},
      {"a slope alone: no WHS course handicap",
       sample,
       {"125", none, none},
       R"({"name":"Pat Golfer","rounds":12,"classic":{"index":13.82,"course_handicap":15},)"
       R"("whs":{"index":12.7,"course_handicap":null,"low_index":null,"cap":"none","exceptional":0.0}})"},
      {"a plus index is a negative number",
       plus,
       {"113", "72.0", "72"},
       R"({"name":"Pat Golfer","rounds":3,"classic":{"index":-3.33,"course_handicap":-3},)"
       R"("whs":{"index":-5.5,"course_handicap":-5,"low_index":null,"cap":"none","exceptional":0.0}})"},
      {"too few rounds for the WHS index",
       two,
       {"120", "72.0", "72"},
       R"({"name":"Pat Golfer","rounds":2,"classic":{"index":12.48,"course_handicap":13},)"
       R"("whs":{"index":null,"course_handicap":null,"low_index":null,"cap":"none","exceptional":0.0}})"},
      {"no rounds",
       test::typed_scores({}),
       {"120", "72.0", "72"},
       R"({"name":"Pat Golfer","rounds":0,"classic":{"index":null,"course_handicap":null},)"
       R"("whs":{"index":null,"course_handicap":null,"low_index":null,"cap":"none","exceptional":0.0}})"},
  };
  for_each_case(cases, [&](const Case& c) {
    TempDir dir;
    write_file(dir.path() + "/scores", c.scores);
    write_file(dir.path() + "/name.fil", "Pat Golfer\n");
    // The third argument asks for JSON instead of text.
    Outcome o = report(dir.path(), c.course, true);
    ASSERT_EQ(o.status, 0) << o.err;
    // Parsing and dumping again drops the layout, so line breaks and indents are free to change.
    // ordered_json keeps the keys in the order written, so their order is still checked, and so is
    // a number's kind: 0.0 does not match 0.
    EXPECT_EQ(nlohmann::ordered_json::parse(o.out).dump(), c.json) << o.out;
  });
}

TEST(Report, ANineHoleCourseHandicap) {
  // The example record's WHS index is 12.7: half of it is 6.35, to a tenth 6.4. For slope 125,
  // rating 35.5 and par 36: 6.4 x 125 / 113 - 0.5 = 6.58, so 7 (Rule 6.1b).
  const std::string sample = test::sample_scores();
  Outcome o = report_of(sample, {"125", "35.5", "36", "9"});
  ASSERT_EQ(o.status, 0) << o.err;
  // A slope was given, yet the classic figure is absent, since that index has no handicap for nine
  // holes. The line stays and gives the reason.
  EXPECT_EQ(after(o.out, "Classic course handicap: "), "none (the classic index has none for nine holes)");
  EXPECT_EQ(after(o.out, "WHS course handicap: "), "7");
  EXPECT_NE(o.out.find("  For nine holes of a slope of 125, a rating of 35.5 and a par of 36: half the\n"
                       "  WHS index to a tenth, 6.4, times 125 / 113, plus the rating less the par, to a\n"
                       "  whole number.\n"),
            std::string::npos)
      << o.out;
  // There is no name file in this directory, so only the two figures of interest are looked up
  // rather than the whole object compared.
  TempDir dir;
  write_file(dir.path() + "/scores", sample);
  Outcome json = report(dir.path(), {"125", "35.5", "36", "9"}, true);
  const nlohmann::json figures = nlohmann::json::parse(json.out);
  EXPECT_EQ(figures["whs"]["course_handicap"], 7);
  EXPECT_TRUE(figures["classic"]["course_handicap"].is_null());
}

TEST(Report, SaysHowTheCapsActedOnTheIndex) {
  // Makes count equal rows of the archive, all on one date. score_rating fills two columns at
  // once: "78,71.5" is a score of 78 and a rating of 71.5, which at slope 113 and no pcc is a
  // differential of 6.5.
  auto rounds = [](int count, const char* date, const char* score_rating) {
    std::string t;
    for (int k = 0; k < count; ++k) t += std::string(date) + ",18," + score_rating + ",113,0\r\n";
    return t;
  };
  // Makes one row a day in May 2024, both ends included, so that the index moves day by day and an
  // early low can count later. %02d keeps the date at two digits.
  auto daily = [](int first, int last, const char* score_rating) {
    std::string t;
    for (int day = first; day <= last; ++day) t += format("2024-05-%02d,18,%s,113,0\r\n", day, score_rating);
    return t;
  };
  // In the soft case the last twenty rows are three of 11.5, five of 11.6 and twelve of 20.0, and
  // the eight lowest average 92.5 / 8 = 11.5625. In the hard case three rounds of 10.0 give 10.0 -
  // 2.0 = 8.0, the low index. Later the average is (3 x 10.0 + 5 x 20.0) / 8 = 16.25, or 16.3.
  // Halving beyond 11.0 would still leave 13.65, so the limit of 8.0 + 5.0 decides.
  struct Case {
    const char* what;
    std::string rounds;
    const char* lines;
    const char* json;
  } cases[] = {
      {"the soft cap: 11.5625 is 11.6, 9.5 + (11.6 - 9.5) / 2 = 10.55, 10.6",
       rounds(20, "2024-05-01", "78,71.5") + rounds(3, "2024-05-03", "83,71.5") + rounds(5, "2024-05-03", "83,71.4") +
           rounds(12, "2024-05-03", "92,72.0"),
       "WHS index: 10.6\n"
       "  The average of the 8 lowest of the 20 WHS differentials of the record, to a\n"
       "  tenth, 11.6; its rise over the low index 6.5 halved beyond 3.0 (the soft cap),\n"
       "  to a tenth again.\n",
       R"({"index":10.6,"course_handicap":null,"low_index":6.5,"cap":"soft","exceptional":0.0})"},
      {"the hard cap: 8.0 of 3 May, from three rounds, caps 16.3 to 13.0",
       daily(1, 3, "82,72.0") + daily(4, 20, "92,72.0"),
       "WHS index: 13.0\n"
       "  The average of the 8 lowest of the 20 WHS differentials of the record, to a\n"
       "  tenth, 16.3; at most 5.0 over the low index 8.0 (the hard cap).\n",
       R"({"index":13.0,"course_handicap":null,"low_index":8.0,"cap":"hard","exceptional":0.0})"},
      {"no cap: 10.625 is 10.6, 2.6 over the low index", daily(1, 3, "82,72.0") + daily(4, 20, "83,72.0"),
       "WHS index: 10.6\n"
       "  The average of the 8 lowest of the 20 WHS differentials of the record, to a\n"
       "  tenth.\n"
       "  The low index is 8.0; no cap lowered the index.\n",
       R"({"index":10.6,"course_handicap":null,"low_index":8.0,"cap":"none","exceptional":0.0})"},
  };
  for_each_case(cases, [&](const Case& c) {
    TempDir dir;
    // Only the archive is written, without "scores": the WHS index comes from the archive, which
    // can hold more than twenty rounds.
    write_file(dir.path() + "/archive.csv", "date,holes,score,rating,slope,pcc\r\n" + c.rounds);
    Outcome o = report(dir.path(), {});
    ASSERT_EQ(o.status, 0) << o.err;
    // The index and its explanation are searched for as one block, so the sentences must follow
    // their figure directly and break at the same places.
    EXPECT_NE(o.out.find(c.lines), std::string::npos) << o.out;
    Outcome json = report(dir.path(), {}, true);
    EXPECT_EQ(nlohmann::ordered_json::parse(json.out)["whs"].dump(), c.json);
  });
}

TEST(Report, TheCourseIsChecked) {
  struct Case {
    ReportCourse course;
    std::string error;
  };
  const std::optional<std::string> none;
  // Which range holds for rating and par depends on the holes: 35.3 and 36 pass with "9" and fail
  // with "18". Where both are out of range, as there, the message names the rating. Leading zeros
  // are accepted in each of the four values.
  const Case cases[] = {
      {{"54", none, none}, "velk: invalid slope '54': a whole number from 55 to 155"},
      {{"125x", none, none}, "velk: invalid slope '125x': a whole number from 55 to 155"},
      {{"125", "71.35", "72"}, "velk: invalid rating '71.35': 60.0 to 90.0, with at most one decimal"},
      {{"125", "71.3", "7"}, "velk: invalid par '7': a whole number from 50 to 90"},
      {{"125", "71.3", "91"}, "velk: invalid par '91': a whole number from 50 to 90"},
      {{"125", "71.3", none}, "velk: --rating and --par go together, and with --slope"},
      {{"125", none, "72"}, "velk: --rating and --par go together, and with --slope"},
      {{none, "71.3", "72"}, "velk: --rating and --par go together, and with --slope"},
      {{"125", "35.3", "36", "9"}, ""},
      {{"0125", "071.3", "072", "018"}, ""},
      {{"0125", "035.3", "036", "09"}, ""},
      {{"125", "35.3", "36", "18"}, "velk: invalid rating '35.3': 60.0 to 90.0, with at most one decimal"},
      {{"125", "71.3", "36", "9"},
       "velk: invalid rating '71.3': 27.0 to 45.0, with at most one decimal, for nine holes"},
      {{"125", "45.1", "36", "9"},
       "velk: invalid rating '45.1': 27.0 to 45.0, with at most one decimal, for nine holes"},
      {{"125", "35.3", "26", "9"}, "velk: invalid par '26': a whole number from 27 to 45, for nine holes"},
      {{"125", "35.3", "46", "9"}, "velk: invalid par '46': a whole number from 27 to 45, for nine holes"},
      {{"125", "35.3", "72", "9"}, "velk: invalid par '72': a whole number from 27 to 45, for nine holes"},
      {{"125", none, none, "9"}, "velk: --holes=9 goes with --slope, --rating and --par"},
      {{none, "35.3", "36", "9"}, "velk: --holes=9 goes with --slope, --rating and --par"},
      {{"125", "71.3", "72", "12"}, "velk: invalid holes '12': 18 or 9"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The directory is empty, so an accepted course still exits 0 with no rounds to report.
    Outcome o = report(dir.path(), c.course);
    // An empty error marks a course that has to be accepted.
    if (c.error.empty()) {
      EXPECT_EQ(o.status, 0) << o.err;
      continue;
    }
    EXPECT_EQ(o.status, 2) << c.error;
    EXPECT_EQ(o.out, "");
    // A refused course gives status 2, nothing on the output, and one message followed by the
    // hint. The check on the directory below makes sure that no file was created on the way.
    EXPECT_EQ(o.err, c.error + "\nTry 'velk report --help' for more information.\n");
    EXPECT_TRUE(test::names_in(dir.path()).empty());
  }
}

TEST(Report, SaysWhatTheRulesDid) {
  TempDir dir;
  test::add_the_example_rounds(dir.path());
  Outcome json = report(dir.path(), {}, true);
  // The exceptional figure is signed here, -1.0, while the text further down says that 1.0 was
  // taken off. With five differentials the index is the lowest as it stands, without the 2.0 that
  // is taken off for three.
  EXPECT_EQ(nlohmann::ordered_json::parse(json.out)["whs"].dump(),
            R"({"index":1.0,"course_handicap":null,"low_index":null,"cap":"none","exceptional":-1.0})");
  Outcome text = report(dir.path(), {});
  EXPECT_NE(text.out.find("WHS index: 1.0\n  The lowest of the 5 WHS differentials of the record, to a tenth.\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Exceptional scores took 1.0 off the differentials of the record, in all."),
            std::string::npos);
  EXPECT_NE(text.out.find("3 nine-hole rounds stand behind the differentials of the record."), std::string::npos);
  // The line counts two files: the rounds in "scores" and those in the archive, which differ here.
  EXPECT_NE(text.out.find("3 rounds recorded, the latest on 2024-06-01; 6 in the archive"), std::string::npos);
}

}  // namespace
}  // namespace velk
