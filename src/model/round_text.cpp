#include "model/round_text.h"

#include <chrono>

#include "base/format.h"

namespace velk {
namespace {

// The characters each entry field reads.
constexpr std::size_t kNumberField = 5;
constexpr std::size_t kRatingField = 4;

std::optional<int32_t> all_digits(std::string_view t) {
  int32_t v = 0;
  for (char ch : t) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  return v;
}

}  // namespace

std::string iso_date(const Round& s) { return format("%04d-%02d-%02d", s.year, s.month, s.day); }

bool calendar_date(const Round& round) {
  using namespace std::chrono;
  return year_month_day{year{round.year}, month{static_cast<unsigned>(round.month)}, day{static_cast<unsigned>(round.day)}}
      .ok();
}

std::optional<Date> parse_iso_date(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto year = all_digits(t.substr(0, 4)), month = all_digits(t.substr(5, 2)),
       day = all_digits(t.substr(8, 2));
  if (!year || !month || !day || !valid_date(*month, *day, *year)) return std::nullopt;
  return Date{static_cast<int16_t>(*month), static_cast<int16_t>(*day), static_cast<int16_t>(*year)};
}

std::optional<int16_t> whole_score(std::string_view t) {
  if (t.size() > kNumberField) return std::nullopt;
  return parse_score(t);
}

std::optional<float> whole_rating(std::string_view t) {
  if (t.find('.') != std::string_view::npos)
    while (t.size() > kRatingField && t.back() == '0') t.remove_suffix(1);
  if (t.size() > kRatingField) return std::nullopt;
  return parse_rating(t);
}

std::optional<int16_t> whole_slope(std::string_view t) {
  if (t.size() > kNumberField) return std::nullopt;
  return parse_slope(t);
}

std::optional<int16_t> whole_nine_hole_score(std::string_view t) {
  if (t.empty() || t.size() > kNumberField) return std::nullopt;
  auto v = all_digits(t);
  if (!v || *v < kLeastNineHoleScore || *v > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(*v);
}

std::optional<int> whole_nine_hole_rating_tenths(std::string_view t) {
  if (t.find('.') != std::string_view::npos)
    while (t.size() > kRatingField && t.back() == '0') t.remove_suffix(1);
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

std::optional<int> whole_holes(std::string_view t) {
  if (t == "18") return 18;
  if (t == "9") return 9;
  return std::nullopt;
}

std::optional<int> whole_pcc(std::string_view t) {
  if (t.size() == 2 && t[0] == '-' && t[1] == '1') return -1;
  if (t.size() == 1 && t[0] >= '0' && t[0] <= '3') return t[0] - '0';
  return std::nullopt;
}

}  // namespace velk
