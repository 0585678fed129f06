/*
 * Checks the rules that turn typed or imported text into dates, ratings, scores, slopes, hole
 * counts and playing conditions, by calling the parsers directly. Tables of text and expected
 * value pin the edges of each range, and loops run through every rating tenth and a grid of dates.
 * Several tests hold two readers to the same answer: the typed date against the ISO date, and the
 * imported rating against the standard library's float conversion. A refusal is an empty optional,
 * which some tables write as a number no accepted value can have.
 */
#include "model/fields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/format.h"
#include "model/round_text.h"
#include "model/whs.h"

namespace velk {
namespace {

TEST(RatingRule, EveryTenthIsTheNearestSinglePrecisionValue) {
  // Counts in whole tenths so that no rounding error builds up: 713 becomes the word "71.3". The
  // comparison is exact, so a parser that is off by the last bit of the float fails.
  for (int tenths = 600; tenths <= 900; ++tenths) {
    std::string word = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    auto r = parse_rating(word);
    ASSERT_TRUE(r) << word;
    EXPECT_EQ(*r, std::stof(word)) << word;
  }
}

TEST(RoundNumberRule, TheFirstTwoCharactersFromOneToTheCount) {
  struct Case {
    const char* rule;
    const char* word;
    int count;
    // Zero can stand for a refusal because round numbers start at 1, and "0" and "00" are
    // themselves refused.
    int number;  // 0 when refused
  } cases[] = {{"a number in range", "4", 4, 4},
               {"a leading zero", "04", 4, 4},
               {"past the count", "5", 4, 0},
               {"zero", "0", 4, 0},
               {"two zeros", "00", 4, 0},
               {"only two characters count", "12abc", 20, 12},
               {"a third digit is ignored", "123", 20, 12},
               {"a letter second", "1x", 20, 0},
               {"a letter first", "x1", 20, 0},
               {"a sign", "-1", 20, 0}};
  for (const Case& c : cases) EXPECT_EQ(parse_round_number(c.word, c.count).value_or(0), c.number) << c.rule;
}

TEST(IsoDate, TheDateFieldsCalendar) {
  struct Case {
    const char* text;
    bool taken;
  };
  // The text must be exactly four, two and two digits with hyphens between. "+024-01-01" has the
  // right length and would get past a number reader that allows a sign, so it guards the
  // digits-only rule. Years run from 1970 to 2099.
  const Case cases[] = {
      {"2024-06-20", true},  {"1970-01-01", true},  {"2099-12-31", true},   {"2024-02-29", true},
      {"2023-02-29", true},  // the date field takes the 29th of February in any year
      {"2024-02-30", false}, {"2024-04-31", false}, {"2024-04-30", true},   {"2024-11-31", false},
      {"2024-12-31", true},  {"1969-12-31", false}, {"2100-01-01", false},  {"2024-13-01", false},
      {"2024-00-10", false}, {"2024-01-00", false}, {"2024-01-32", false},  {"2024-1-01", false},
      {"24-01-01", false},   {"2024/01/01", false}, {"2024-01-01x", false}, {" 2024-01-01", false},
      {"2024-01-0a", false}, {"", false},           {"+024-01-01", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_iso_date(c.text).has_value(), c.taken) << c.text;
  auto d = parse_iso_date("2024-06-20");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->year, 2024);
  EXPECT_EQ(d->month, 6);
  EXPECT_EQ(d->day, 20);
  EXPECT_EQ(iso_date(Round{2024, 6, 2, 88, 71.3f, 128, 14.74f}), "2024-06-02");
}

TEST(IsoDate, TakesWhatTheDateFieldTakes) {
  // One rule for both: a typed date and the same date in ISO form stand or fall together. The
  // field reads eight characters, so a four-digit year is typed only after a short month and
  // day, and otherwise as two digits.
  int compared = 0;
  // Years, months and days all run one step past their limits, so the two parsers must agree on
  // refusals as well as on good dates.
  for (int yr : {1969, 1970, 1999, 2000, 2024, 2025, 2069, 2099, 2100})
    for (int mn = 0; mn <= 13; ++mn)
      for (int da = 0; da <= 32; ++da) {
        std::string iso = format("%04d-%02d-%02d", yr, mn, da);
        std::string four = format("%d/%d/%d", mn, da, yr), two = format("%d/%d/%02d", mn, da, yr % 100);
        for (const std::string& typed : {four, two}) {
          // "6/5/2024" fits in eight characters, but "6/15/2024" has nine and is skipped.
          // Two-digit years stand for 1970 to 2069, so outside that span the typed form names
          // another year: 2099 shortens to 99, which is 1999, and the comparison would be wrong.
          if (typed.size() > 8 || (typed == two && (yr < 1970 || yr > 2069))) continue;
          auto a = parse_date(typed);
          auto b = parse_iso_date(iso);
          ++compared;
          ASSERT_EQ(a.has_value(), b.has_value()) << typed << " " << iso;
          if (a) {
            EXPECT_EQ(std::tie(a->year, a->month, a->day), std::tie(b->year, b->month, b->day)) << iso;
          }
        }
      }
  // Guards against the skips above leaving too little to compare. Six of the years have a
  // two-digit form, giving 6 * 14 * 33 = 2772 pairs, and the four-digit form adds 9 * 10 * 10 =
  // 900, so 3672 in all. The two-digit pairs alone would not reach the limit.
  EXPECT_GT(compared, 3000);
}

TEST(WholeValues, NothingMayFollowTheValue) {
  struct Case {
    const char* text;
    int score, slope;  // -1: refused
  };
  // Each text goes through both parsers, so one row can be a good score and a refused slope.
  // Scores run from 18 to 32767 and slopes from 55 to 155, both ends included.
  const Case cases[] = {
      {"88", 88, 88},  {"18", 18, -1},   {"17", -1, -1},    {"32767", 32767, -1}, {"32768", -1, -1}, {"123456", -1, -1},
      {"88x", -1, -1}, {"8 8", -1, -1},  {"", -1, -1},      {"-88", -1, -1},      {"55", 55, 55},    {"155", 155, 155},
      {"54", 54, -1},  {"156", 156, -1}, {"113.0", -1, -1}, {"0113", 113, 113},
  };
  for (const Case& c : cases) {
    auto s = whole_score(c.text);
    EXPECT_EQ(s ? *s : -1, c.score) << "score " << c.text;
    auto sl = whole_slope(c.text);
    EXPECT_EQ(sl ? *sl : -1, c.slope) << "slope " << c.text;
  }
  struct Rating {
    const char* text;
    float rating;  // 0: refused
  };
  // Extra decimals are taken only when they are zeros: "71.30" is 71.3, but "71.35" is refused,
  // not rounded. A point with no digit after it is refused too. Zero can mark a refusal because it
  // lies outside 60.0 to 90.0.
  const Rating ratings[] = {
      {"71.3", 71.3f}, {"71", 71.0f}, {"71.30", 71.3f}, {"71.000", 71.0f}, {"60.0", 60.0f},
      {"90.0", 90.0f}, {"71.35", 0},  {"71.", 0},       {"59.9", 0},       {"90.1", 0},
      {"7130.0", 0},   {"71.3x", 0},  {"71,3", 0},      {"", 0},
  };
  for (const Rating& r : ratings) {
    auto v = whole_rating(r.text);
    EXPECT_EQ(v ? *v : 0.0f, r.rating) << r.text;
  }
}

TEST(WholeValues, ARatingIsTheFloatTheScoresLoaderReads) {
  // A round imported must equal the round "scores" gives back, or the same round would be
  // recorded twice and a differential could come out one hundredth apart.
  for (int tenths = 600; tenths <= 900; ++tenths) {
    std::string text = format("%d.%d", tenths / 10, tenths % 10);
    auto v = whole_rating(text);
    ASSERT_TRUE(v) << text;
    // Compared bit for bit, not within a tolerance, since a difference in the last bit is enough
    // to make two equal rounds look different.
    EXPECT_EQ(*v, std::strtof(text.c_str(), nullptr)) << text;
    EXPECT_EQ(format("%.1f", *v), text);
  }
}

TEST(WholeValues, NineHoleRoundsHolesAndPlayingConditions) {
  struct Case {
    const char* text;
    std::optional<int> score, rating_tenths, holes, pcc;
  };
  const std::optional<int> no;
  // The columns are score, rating in tenths, holes and playing conditions, and one text may suit
  // several: "45" is a score of 45 and a rating of 450 tenths. Ratings run from 27.0 to 45.0,
  // holes are 9 or 18, and playing conditions run from -1 to 3, where a minus sign is taken but a
  // plus is not.
  const Case cases[] = {
      {"9", 9, no, 9, no},       {"8", no, no, no, no},      {"18", 18, no, 18, no},   {"27.0", no, 270, no, no},
      {"45", 45, 450, no, no},   {"45.0", no, 450, no, no},  {"26.9", no, no, no, no}, {"45.1", no, no, no, no},
      {"36.45", no, no, no, no}, {"36.50", no, 365, no, no}, {"36.", no, no, no, no},  {"3", no, no, no, 3},
      {"-1", no, no, no, -1},    {"0", no, no, no, 0},       {"4", no, no, no, no},    {"-2", no, no, no, no},
      {"+1", no, no, no, no},    {"", no, no, no, no},       {"09", 9, no, 9, no},     {"99999", no, no, no, no},
  };
  // Brings each parser's optional to std::optional<int>, keeping a refusal empty, so that it can
  // be compared with the table.
  auto value = [](auto v) { return v ? std::optional<int>(*v) : std::nullopt; };
  for (const Case& c : cases) {
    EXPECT_EQ(value(whole_nine_hole_score(c.text)), c.score) << c.text;
    EXPECT_EQ(whole_nine_hole_rating_tenths(c.text), c.rating_tenths) << c.text;
    EXPECT_EQ(whole_holes(c.text), c.holes) << c.text;
    EXPECT_EQ(whole_pcc(c.text), c.pcc) << c.text;
  }
}

TEST(WholeValues, LeadingZerosAreReadAlikeInEveryField) {
  struct Case {
    const char* field;
    const char* text;
    std::optional<int> value;
  };
  const std::optional<int> no;
  // Leading zeros change neither the value nor the range: "0000032767" is still the highest score,
  // and "00" is refused as a score yet is a valid 0 for playing conditions. Behind a minus sign
  // "-01" is read as -1, but "-0" is refused.
  const Case cases[] = {
      {"score", "088", 88},
      {"score", "000088", 88},
      {"score", "0000032767", 32767},
      {"score", "00", no},
      {"slope", "0128", 128},
      {"slope", "0000155", 155},
      {"rating", "071.3", 713},
      {"rating", "0071.30", 713},
      {"rating", "00", no},
      {"nine score", "009", 9},
      {"nine rating", "035.5", 355},
      {"nine rating", "0036", 360},
      {"holes", "018", 18},
      {"holes", "09", 9},
      {"holes", "0009", 9},
      {"pcc", "03", 3},
      {"pcc", "00", 0},
      {"pcc", "-01", -1},
      {"pcc", "0003", 3},
      {"pcc", "-0", no},
      {"pcc", "--1", no},
  };
  auto value = [](auto v) { return v ? std::optional<int>(*v) : std::nullopt; };
  for (const Case& c : cases) {
    const std::string field = c.field;
    // Stays empty when no branch below matches the field name, which would let a row expecting a
    // refusal pass untested. A new name in the table needs its own branch.
    std::optional<int> got;
    if (field == "score") got = value(whole_score(c.text));
    if (field == "slope") got = value(whole_slope(c.text));
    // Ratings come back as floats, so they are turned into tenths to fit the integer column:
    // "071.3" gives 713.
    if (field == "rating") got = whole_rating(c.text) ? std::optional<int>(rating_tenths(*whole_rating(c.text))) : no;
    if (field == "nine score") got = value(whole_nine_hole_score(c.text));
    if (field == "nine rating") got = whole_nine_hole_rating_tenths(c.text);
    if (field == "holes") got = whole_holes(c.text);
    if (field == "pcc") got = whole_pcc(c.text);
    EXPECT_EQ(got, c.value) << c.field << " " << c.text;
  }
}

}  // namespace
}  // namespace velk
