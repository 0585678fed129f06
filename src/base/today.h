#pragma once

#include <chrono>

namespace velk {

// Today's date where the golfer is: the system clock in the local time zone.
std::chrono::year_month_day local_today();

}  // namespace velk
