#include "model/fields.h"

#include <cstdint>

namespace velk {
namespace {

// Large enough to fail every range, small enough never to overflow.
constexpr int32_t kSaturated = 1000000;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

int32_t add_digit(int32_t v, char d) {
  v = v * 10 + (d - '0');
  return v > kSaturated ? kSaturated : v;
}

// The first `limit` characters as one run of digits; nullopt at any other character.
std::optional<int32_t> digits(std::string_view word, std::size_t limit) {
  int32_t v = 0;
  for (std::size_t k = 0; k < word.size() && k < limit; ++k) {
    if (!is_digit(word[k])) return std::nullopt;
    v = add_digit(v, word[k]);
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
  if (y < 70) y += 2000;
  else if (y < 100) y += 1900;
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

}  // namespace velk
