/*
 * Takes the local calendar date from the system clock, or the UTC date when localtime_r cannot
 * convert the time.
 */
#include "base/today.h"

#include <ctime>

namespace velk {

std::chrono::year_month_day local_today() {
  using namespace std::chrono;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return year_month_day{floor<days>(system_clock::now())};
  return year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
         day{static_cast<unsigned>(local.tm_mday)};
}

}  // namespace velk
