/*
 * Reads dates, scores, ratings, slopes and the other figures of a round from text, giving nullopt
 * for whatever is refused. The parse_ readers for typed words look at a limited number of leading
 * characters. The whole_ readers strip leading zeros and bound the length first, so nothing is
 * silently ignored, and then either call the matching parse_ reader or check the digits
 * themselves. Digit runs are summed with a cap, so a long run fails its range check instead of
 * overflowing.
 */
#include "model/fields.h"

#include <cstdint>

namespace velk {
namespace {

// Large enough to fail every range, small enough never to overflow.
constexpr int32_t kSaturated = 1000000;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// With v at most 1000000 on entry, the product plus 9 is at most 10000009, well inside 32 bits,
// before the cap is applied again.
int32_t add_digit(int32_t v, char d) {
  v = v * 10 + (d - '0');
  return v > kSaturated ? kSaturated : v;
}

// The first `limit` characters as one run of digits; nullopt at any other character.
std::optional<int32_t> digits(std::string_view word, std::size_t limit) {
  // An empty word gives 0 rather than nullopt; the score, slope and round number readers refuse it
  // by their ranges.
  int32_t v = 0;
  for (std::size_t k = 0; k < word.size() && k < limit; ++k) {
    if (!is_digit(word[k])) return std::nullopt;
    v = add_digit(v, word[k]);
  }
  return v;
}

// The characters each entry field reads.
constexpr std::size_t kNumberField = 5;
constexpr std::size_t kRatingField = 4;

// Without a limit, a stray character anywhere refuses the text; empty text gives 0, so callers
// settle the length themselves.
std::optional<int32_t> all_digits(std::string_view t) {
  int32_t v = 0;
  for (char ch : t) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = add_digit(v, ch);
  }
  return v;
}

}  // namespace

bool valid_date(int32_t month, int32_t day, int32_t year) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  if (day > 29 && month == 2) return false;
  if (day > 30 && (month == 4 || month == 6 || month == 9 || month == 11)) return false;
  return year >= kFirstYear && year <= kLastYear;
}

// Month and day each run up to a slash, and both slashes are required. In "6/5/1999" the year
// starts at position 4, leaving four characters for it; in "06/20/24" it starts at position 6,
// leaving two.
std::optional<Date> parse_date(std::string_view w) {
  std::size_t k = 0;
  int32_t part[2] = {0, 0};
  for (int32_t& v : part) {
    for (;; ++k) {
      if (k >= w.size()) return std::nullopt;
      if (w[k] == '/') break;
      if (!is_digit(w[k])) return std::nullopt;
      v = add_digit(v, w[k]);
    }
    ++k;
  }
  // The year is read no further than the word's eighth character.
  auto year = digits(w.substr(k), k < 8 ? 8 - k : 0);
  if (!year) return std::nullopt;
  int32_t month = part[0], day = part[1], y = *year;
  // Short years pivot at 70: 69 becomes 2069 and 70 becomes 1970. Years of 100 and up stay as read
  // and must pass valid_date.
  if (y < 70)
    y += 2000;
  else if (y < 100)
    y += 1900;
  if (!valid_date(month, day, y)) return std::nullopt;
  return Date{static_cast<int16_t>(y), static_cast<int16_t>(month), static_cast<int16_t>(day)};
}

std::optional<int16_t> parse_score(std::string_view word) {
  auto v = digits(word, 5);
  // No upper limit but the field's own: a score must fit the record.
  if (!v || *v < kLeastScore || *v > kMostScore) return std::nullopt;
  return static_cast<int16_t>(*v);
}

std::optional<float> parse_rating(std::string_view w) {
  if (w.size() < 2 || !is_digit(w[0]) || !is_digit(w[1])) return std::nullopt;
  // The whole part and the tenth are added in double and rounded once to float, the same
  // arithmetic as rating_of_tenths. Keep the two in step, since ratings are compared exactly
  // elsewhere.
  double v = (w[0] - '0') * 10 + (w[1] - '0');
  if (w.size() > 2) {
    if (w[2] != '.' || w.size() < 4 || !is_digit(w[3])) return std::nullopt;
    v += (w[3] - '0') * 0.1;
  }
  float rating = static_cast<float>(v);
  if (!rating_in_range(rating)) return std::nullopt;
  return rating;
}

std::optional<int16_t> parse_slope(std::string_view word) {
  auto v = digits(word, 5);
  if (!v || !slope_in_range(*v)) return std::nullopt;
  return static_cast<int16_t>(*v);
}

std::optional<int16_t> parse_round_number(std::string_view word, int count) {
  auto n = digits(word, 2);
  if (!n || *n == 0 || *n > count) return std::nullopt;
  return static_cast<int16_t>(*n);
}

std::optional<Date> parse_iso_date(std::string_view t) {
  // The length test comes first because it makes the fixed positions read below it valid.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto year = all_digits(t.substr(0, 4)), month = all_digits(t.substr(5, 2)), day = all_digits(t.substr(8, 2));
  if (!year || !month || !day || !valid_date(*month, *day, *year)) return std::nullopt;
  return Date{static_cast<int16_t>(*year), static_cast<int16_t>(*month), static_cast<int16_t>(*day)};
}

// "007" becomes "7" and "-01" becomes "-1", while "0", "0.5" and empty text come back unchanged.
std::string without_leading_zeros(std::string_view t) {
  const bool negative = t.starts_with('-');
  if (negative) t.remove_prefix(1);
  while (t.size() > 1 && t[0] == '0' && t[1] >= '0' && t[1] <= '9') t.remove_prefix(1);
  return (negative ? "-" : "") + std::string(t);
}

std::optional<int16_t> whole_score(std::string_view text) {
  const std::string t = without_leading_zeros(text);
  // The length is tested after the zeros are gone, so "000088" passes as 88, while a sixth
  // remaining character, which parse_score would ignore, is refused.
  if (t.size() > kNumberField) return std::nullopt;
  return parse_score(t);
}

// "071.300" loses its leading zero, then its trailing ones down to "71.3". "71.35" stays five
// characters long and is refused rather than cut to its tenth.
std::optional<float> whole_rating(std::string_view text) {
  const std::string unpadded = without_leading_zeros(text);
  std::string_view t = unpadded;
  if (t.find('.') != std::string_view::npos)
    while (t.size() > kRatingField && t.back() == '0') t.remove_suffix(1);
  if (t.size() > kRatingField) return std::nullopt;
  return parse_rating(t);
}

std::optional<int16_t> whole_slope(std::string_view text) {
  const std::string t = without_leading_zeros(text);
  if (t.size() > kNumberField) return std::nullopt;
  return parse_slope(t);
}

std::optional<int16_t> whole_nine_hole_score(std::string_view text) {
  const std::string t = without_leading_zeros(text);
  if (t.empty() || t.size() > kNumberField) return std::nullopt;
  auto v = all_digits(t);
  if (!v || *v < kLeastNineHoleScore || *v > kMostScore) return std::nullopt;
  return static_cast<int16_t>(*v);
}

std::optional<int> whole_nine_hole_rating_tenths(std::string_view text) {
  const std::string unpadded = without_leading_zeros(text);
  std::string_view t = unpadded;
  if (t.find('.') != std::string_view::npos)
    while (t.size() > kRatingField && t.back() == '0') t.remove_suffix(1);
  // Only "35" and "35.4" shapes are left, giving 350 and 354 tenths; three characters, as in
  // "35.", are refused.
  if (t.size() < 2 || t.size() > kRatingField || t.size() == 3) return std::nullopt;
  auto whole = all_digits(t.substr(0, 2));
  if (!whole) return std::nullopt;
  int tenths = *whole * 10;
  if (t.size() == 4) {
    auto decimal = all_digits(t.substr(3, 1));
    if (t[2] != '.' || !decimal) return std::nullopt;
    tenths += *decimal;
  }
  if (tenths < kLeastNineHoleRatingTenths || tenths > kMostNineHoleRatingTenths) return std::nullopt;
  return tenths;
}

// The text is compared, not the number, so "018" and "09" pass but "9.0" does not.
std::optional<int> whole_holes(std::string_view text) {
  const std::string t = without_leading_zeros(text);
  for (int holes : {kFullRoundHoles, kNineHoles})
    if (t == std::to_string(holes)) return holes;
  return std::nullopt;
}

std::optional<int> whole_pcc(std::string_view text) {
  const std::string t = without_leading_zeros(text);
  const bool negative = t.starts_with('-');
  const std::string_view magnitude = std::string_view(t).substr(negative ? 1 : 0);
  // Two digits at most, which every range of strokes fits; no "-0".
  if (magnitude.empty() || magnitude.size() > 2) return std::nullopt;
  const std::optional<int32_t> v = all_digits(magnitude);
  // A second sign, as in "--1", remains in the magnitude and is refused here as a non-digit.
  if (!v || (negative && *v == 0)) return std::nullopt;
  const int pcc = negative ? -*v : *v;
  if (pcc < kLeastPcc || pcc > kMostPcc) return std::nullopt;
  return pcc;
}

}  // namespace velk
