#include "model/round_text.h"

#include <chrono>
#include <tuple>

#include "base/format.h"
#include "base/text.h"
#include "model/whs.h"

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

std::string iso_date(const Round& r) { return iso_date(r.date); }

bool calendar_date(const Round& r) { return r.date.on_calendar(); }

std::string no_calendar_date(const Round& r) {
  // The date field takes no other day that the calendar lacks.
  if (calendar_date(r)) return {};
  return iso_date(r) + format(" is no calendar date (%d has no 29 February)", r.date.year);
}

std::string after_today(const Round& r, std::chrono::year_month_day today) {
  // Compared as the screens sort dates, so that a 29 February the year lacks follows the 28th.
  const int ty = static_cast<int>(today.year());
  const unsigned tm = static_cast<unsigned>(today.month()), td = static_cast<unsigned>(today.day());
  const auto played = std::make_tuple(int{r.date.year}, static_cast<unsigned>(r.date.month), static_cast<unsigned>(r.date.day));
  if (played <= std::make_tuple(ty, tm, td)) return {};
  return iso_date(r) + format(" is after today, %04d-%02d-%02d", ty, tm, td);
}

std::optional<Date> parse_iso_date(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto year = all_digits(t.substr(0, 4)), month = all_digits(t.substr(5, 2)),
       day = all_digits(t.substr(8, 2));
  if (!year || !month || !day || !valid_date(*month, *day, *year)) return std::nullopt;
  return Date{static_cast<int16_t>(*year), static_cast<int16_t>(*month), static_cast<int16_t>(*day)};
}

std::string without_leading_zeros(std::string_view t) {
  const bool negative = t.starts_with('-');
  if (negative) t.remove_prefix(1);
  while (t.size() > 1 && t[0] == '0' && t[1] >= '0' && t[1] <= '9') t.remove_prefix(1);
  return (negative ? "-" : "") + std::string(t);
}

std::optional<int16_t> whole_score(std::string_view text) {
  const std::string t = without_leading_zeros(text);
  if (t.size() > kNumberField) return std::nullopt;
  return parse_score(t);
}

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

std::optional<int> whole_holes(std::string_view text) {
  const std::string t = without_leading_zeros(text);
  for (int holes : {kFullRoundHoles, kNineHoles})
    if (t == std::to_string(holes)) return holes;
  return std::nullopt;
}

std::string range_text(int least, int most) { return format("%d to %d", least, most); }

std::string tenths_range_text(int least_tenths, int most_tenths) {
  return tenths_text(least_tenths) + " to " + tenths_text(most_tenths);
}

std::string read_date(std::string_view text, Date& out) {
  const auto date = parse_iso_date(text);
  if (!date)
    return "the date '" + echoed(text) + "'" +
           format(" is not a date from %d-01-01 to %d-12-31 (YYYY-MM-DD)", kFirstYear, kLastYear);
  out = *date;
  return {};
}

std::string read_pcc(std::string_view text, int& out) {
  const auto pcc = whole_pcc(text);
  if (!pcc) return "the pcc '" + echoed(text) + "' is not a whole number from " + range_text(kLeastPcc, kMostPcc);
  out = *pcc;
  return {};
}

std::string archived_round_of(const RoundFields& f, Round& out) {
  auto quoted = [](std::string_view t) { return "'" + echoed(t) + "'"; };
  Date date;
  if (std::string why = read_date(f.date, date); !why.empty()) return why;
  const auto holes = whole_holes(f.holes);
  if (!holes) return "the holes " + quoted(f.holes) + format(" are not %d or %d", kFullRoundHoles, kNineHoles);
  const bool nine = *holes == kNineHoles;
  const char* of_nine = nine ? " for nine holes" : "";
  const auto score = nine ? whole_nine_hole_score(f.score) : whole_score(f.score);
  if (!score)
    return "the score " + quoted(f.score) + " is not a whole number from " +
           range_text(nine ? kLeastNineHoleScore : kLeastScore, kMostScore) + of_nine;
  std::optional<int> tenths;
  if (nine)
    tenths = whole_nine_hole_rating_tenths(f.rating);
  else if (auto r = whole_rating(f.rating))
    tenths = rating_tenths(*r);
  if (!tenths)
    return "the rating " + quoted(f.rating) + " is not from " +
           (nine ? tenths_range_text(kLeastNineHoleRatingTenths, kMostNineHoleRatingTenths)
                 : tenths_range_text(kLeastRatingTenths, kMostRatingTenths)) +
           " with at most one decimal" + of_nine;
  const auto slope = whole_slope(f.slope);
  if (!slope)
    return "the slope " + quoted(f.slope) + " is not a whole number from " + range_text(kLeastSlope, kMostSlope);
  int pcc = 0;
  if (std::string why = read_pcc(f.pcc, pcc); !why.empty()) return why;
  out = archive_round(date, *holes, *score, *tenths, *slope, pcc);
  return {};
}

std::optional<int> whole_pcc(std::string_view text) {
  const std::string t = without_leading_zeros(text);
  const bool negative = t.starts_with('-');
  const std::string_view magnitude = std::string_view(t).substr(negative ? 1 : 0);
  // Two digits at most, which every range of strokes fits; no "-0".
  if (magnitude.empty() || magnitude.size() > 2) return std::nullopt;
  const std::optional<int32_t> v = all_digits(magnitude);
  if (!v || (negative && *v == 0)) return std::nullopt;
  const int pcc = negative ? -*v : *v;
  if (pcc < kLeastPcc || pcc > kMostPcc) return std::nullopt;
  return pcc;
}

}  // namespace velk
