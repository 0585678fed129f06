#include "model/date.h"

#include "base/format.h"

namespace velk {

using namespace std::chrono;

bool Date::on_calendar() const {
  return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

sys_days Date::days() const {
  // Counting from the first of the month, a 29 February the field took in a common year is the
  // day after 28 February.
  return sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / 1} +
         std::chrono::days{day - 1};
}

Date date_of(year_month_day d) {
  return {static_cast<int16_t>(static_cast<int>(d.year())), static_cast<int16_t>(static_cast<unsigned>(d.month())),
          static_cast<int16_t>(static_cast<unsigned>(d.day()))};
}

year_month_day calendar_day(const Date& date) { return year_month_day{date.days()}; }

std::string iso_date(const Date& d) { return format("%04d-%02d-%02d", d.year, d.month, d.day); }

}  // namespace velk
