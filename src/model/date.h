#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

namespace velk {

// The day a round was played, as recorded: the year in full, the month, the day of the month.
// The date field also takes 29 February of a year that has none, so not every Date is a day of
// the calendar (on_calendar()). Dates order by year, then month, then day.
struct Date {
  int16_t year = 0, month = 0, day = 0;

  auto operator<=>(const Date&) const = default;
  // Whether the calendar has this day.
  bool on_calendar() const;
  // The day as a count of days since 1970-01-01; a 29 February the year lacks counts as the day
  // after 28 February.
  std::chrono::sys_days days() const;
};

Date date_of(std::chrono::year_month_day day);
std::chrono::year_month_day calendar_day(const Date& date);

// In ISO 8601: "2024-06-20".
std::string iso_date(const Date& date);

}  // namespace velk
