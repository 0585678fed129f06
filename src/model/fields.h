#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// The same fields read from a text that holds the value and nothing else (a file's field, a
// command's argument), where the entry field's ignoring what follows the characters it reads
// would hide a mistake: one reader per field, the screens' and the commands' alike.

// A date written YYYY-MM-DD that the date field would take.
std::optional<Date> parse_iso_date(std::string_view text);

// A number's text without its leading zeros, so that every field reads "088", "03" and "-01" as
// it reads 88, 3 and -1; a zero before a point, or alone, stays.
std::string without_leading_zeros(std::string_view text);

// The entry fields' values from a text that holds the value and nothing else: the fields
// themselves ignore what follows the characters they read, which in a file would hide a
// mistake. A rating may carry zeros after its tenth ("71.30").
std::optional<int16_t> whole_score(std::string_view text);
std::optional<float> whole_rating(std::string_view text);
std::optional<int16_t> whole_slope(std::string_view text);

// A nine-hole round's values, which no entry field takes: a whole score of at least 9, and a
// rating of 27.0 to 45.0 with at most one decimal (in tenths). Its slope is an eighteen-hole
// round's, 55 to 155.
constexpr int kLeastNineHoleScore = 9;
constexpr int kLeastNineHoleRatingTenths = 270, kMostNineHoleRatingTenths = 450;
std::optional<int16_t> whole_nine_hole_score(std::string_view text);
std::optional<int> whole_nine_hole_rating_tenths(std::string_view text);

// The holes a round was played over, 18 or 9; and the playing conditions calculation, a whole
// number of strokes from -1 to 3.
constexpr int kFullRoundHoles = 18, kNineHoles = 9;
constexpr int kLeastPcc = -1, kMostPcc = 3;
std::optional<int> whole_holes(std::string_view text);
std::optional<int> whole_pcc(std::string_view text);

}  // namespace velk
