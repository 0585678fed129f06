#include "commands/chart_axes.h"

#include <cmath>

#include "base/format.h"

namespace velk {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kMostTicks = 8;

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

}  // namespace

int64_t day_number(int year, int month, int day) {
  int64_t y = year + floor_div(month - 1, 12), m = month - 1 - 12 * floor_div(month - 1, 12) + 1;
  // Years from March, so that a leap day falls at the end of the year it belongs to.
  y -= m <= 2 ? 1 : 0;
  int64_t era = floor_div(y, 400), yoe = y - era * 400;
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

namespace {

// The month a day number falls in, counted in months from year 0.
int64_t month_count(int64_t day) {
  int64_t z = day + 719468, era = floor_div(z, 146097), doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  int64_t m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return y * 12 + m - 1;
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
    int64_t start = floor_div(first + step - 1, step) * step;
    if (floor_div(last, step) - start / step + 1 > kMostTicks && step != 120) continue;
    for (int64_t m = start; m <= last; m += step) {
      int year = static_cast<int>(floor_div(m, 12)), month = static_cast<int>(m - 12 * floor_div(m, 12)) + 1;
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
    for (double v = lo; v <= hi + step / 2.0; v += step) a.ticks.push_back({v, format("%.0f", v)});
    break;
  }
  return a;
}

}  // namespace velk
