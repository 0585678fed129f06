#include "model/fields.h"

#include <gtest/gtest.h>

#include <string>

namespace velk {
namespace {

TEST(RatingRule, EveryTenthIsTheNearestSinglePrecisionValue) {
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
    int number;  // 0 when refused
  } cases[] = {{"a number in range", "4", 4, 4},   {"a leading zero", "04", 4, 4},
               {"past the count", "5", 4, 0},      {"zero", "0", 4, 0},
               {"two zeros", "00", 4, 0},          {"only two characters count", "12abc", 20, 12},
               {"a third digit is ignored", "123", 20, 12}, {"a letter second", "1x", 20, 0},
               {"a letter first", "x1", 20, 0},    {"a sign", "-1", 20, 0}};
  for (const Case& c : cases) EXPECT_EQ(parse_round_number(c.word, c.count).value_or(0), c.number) << c.rule;
}

}  // namespace
}  // namespace velk
