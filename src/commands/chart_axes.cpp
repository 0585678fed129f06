#include "commands/chart_axes.h"

#include <chrono>
#include <cmath>

#include "base/format.h"

namespace velk {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kMostTicks = 8;

}  // namespace

int64_t day_number(int year, int month, int day) {
  // From the first of the year, so that any month and day roll over as the calendar does.
  using namespace std::chrono;
  const year_month first = std::chrono::year{year} / January + months{month - 1};
  return (sys_days{first / 1} + days{day - 1}).time_since_epoch().count();
}

namespace {

// The month a day number falls in, counted in months from year 0 (always positive here).
int64_t month_count(int64_t day) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  return int64_t{static_cast<int>(date.year())} * 12 + static_cast<unsigned>(date.month()) - 1;
}

}  // namespace

DateAxis date_axis(int64_t first_day, int64_t last_day) {
  DateAxis a;
  // At least 64 days across, so that two firsts of a month always show.
  int64_t span = last_day - first_day, pad = span < 60 ? (64 - span) / 2 : span / 30;
  a.lo = static_cast<double>(first_day - pad);
  a.hi = static_cast<double>(last_day + pad);
  // The first days of months inside the axis: months first + 1 to last.
  int64_t first = month_count(first_day - pad) + 1, last = month_count(last_day + pad);
  for (int step : {1, 2, 3, 6, 12, 24, 60, 120}) {
    int64_t start = (first + step - 1) / step * step;
    if (last / step - start / step + 1 > kMostTicks && step != 120) continue;
    for (int64_t m = start; m <= last; m += step) {
      int year = static_cast<int>(m / 12), month = static_cast<int>(m % 12) + 1;
      std::string label = step >= 12 ? format("%d", year) : format("%s %d", kMonths[month - 1], year);
      a.ticks.push_back({static_cast<double>(day_number(year, month, 1)), label});
    }
    break;
  }
  return a;
}

ValueAxis value_axis(double lowest, double highest) {
  ValueAxis a;
  for (int step : {1, 2, 5, 10, 20, 50, 100, 1000}) {
    double lo = std::floor(lowest / step) * step, hi = std::ceil(highest / step) * step;
    if (hi <= lo) hi = lo + step;
    if ((hi - lo) / step > kMostTicks && step != 1000) continue;
    a.lo = lo;
    a.hi = hi;
    // Below 0 is a plus handicap, and golfers read it with its plus sign.
    for (double v = lo; v <= hi + step / 2.0; v += step)
      a.ticks.push_back({v, v < 0 ? format("+%.0f", -v) : format("%.0f", v)});
    break;
  }
  return a;
}

}  // namespace velk
