#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/date.h"

namespace velk {

// What a typed word gives for each field; nullopt when the word is refused. Each looks at a
// fixed number of the word's leading characters and ignores the rest.
std::optional<Date> parse_date(std::string_view word);
std::optional<int16_t> parse_score(std::string_view word);
std::optional<float> parse_rating(std::string_view word);
// Also the slope of a course handicap.
std::optional<int16_t> parse_slope(std::string_view word);
// The round number to change: 1 to `count`, from the word's first two characters.
std::optional<int16_t> parse_round_number(std::string_view word, int count);

// The date field's calendar: month 1 to 12, day 1 to 31 but at most 29 in February (in any
// year) and 30 in April, June, September and November, year kFirstYear to kLastYear.
constexpr int kFirstYear = 1970, kLastYear = 2099;
bool valid_date(int32_t month, int32_t day, int32_t year);

// The ranges a value must lie in, also when U recalls it. The help and the docs say them.
constexpr int kLeastScore = 18, kMostScore = INT16_MAX;
constexpr int kLeastRatingTenths = 600, kMostRatingTenths = 900;
constexpr int kLeastSlope = 55, kMostSlope = 155;
constexpr bool rating_in_range(float rating) {
  return rating >= kLeastRatingTenths / 10.0f && rating <= kMostRatingTenths / 10.0f;
}
constexpr bool slope_in_range(int slope) { return slope >= kLeastSlope && slope <= kMostSlope; }

}  // namespace velk
