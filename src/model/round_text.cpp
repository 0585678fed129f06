/*
 * Converts a round's date and fields between text and values, and words the messages that say why
 * a text is refused. Its checks and readers return an empty string when all is well and a message
 * otherwise. archived_round_of reads the fields in turn and stops at the first that fails; it
 * calls neither no_calendar_date nor after_today, so a caller who wants those checks makes them
 * separately.
 */
#include "model/round_text.h"

#include <chrono>
#include <tuple>

#include "base/format.h"
#include "base/text.h"
#include "model/whs.h"

namespace velk {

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
  const auto played =
      std::make_tuple(int{r.date.year}, static_cast<unsigned>(r.date.month), static_cast<unsigned>(r.date.day));
  // Year, month and day compare in that order as plain numbers: 2023-02-29 is after a today of
  // 2023-02-28 but not after one of 2023-03-01. A round played today passes.
  if (played <= std::make_tuple(ty, tm, td)) return {};
  return iso_date(r) + format(" is after today, %04d-%02d-%02d", ty, tm, td);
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
  // The hole count is read before the score and rating because it picks their parsers and the
  // ranges their messages quote.
  const bool nine = *holes == kNineHoles;
  const char* of_nine = nine ? " for nine holes" : "";
  const auto score = nine ? whole_nine_hole_score(f.score) : whole_score(f.score);
  if (!score)
    return "the score " + quoted(f.score) + " is not a whole number from " +
           range_text(nine ? kLeastNineHoleScore : kLeastScore, kMostScore) + of_nine;
  // Both branches end in tenths: the nine-hole parser gives them directly, an eighteen-hole rating
  // goes through rating_tenths. A refused text leaves this empty for the one check below.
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
  // The caller's round is written only here, after every field has passed, so a refused field
  // leaves it as it was.
  out = archive_round(date, *holes, *score, *tenths, *slope, pcc);
  return {};
}

}  // namespace velk
