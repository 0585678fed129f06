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
// year) and 30 in April, June, September and November, year 1970 to 2099.
bool valid_date(int32_t month, int32_t day, int32_t year);

// The ranges a value must lie in, also when U recalls it.
constexpr bool rating_in_range(float rating) { return rating >= 60.0f && rating <= 90.0f; }
constexpr bool slope_in_range(int slope) { return slope >= 55 && slope <= 155; }

}  // namespace velk
