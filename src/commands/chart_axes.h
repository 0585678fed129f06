#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velk {

// Days since 1970-01-01 of a calendar date. Any month and day are taken, as the calendar
// would roll them over.
int64_t day_number(int year, int month, int day);

// A linear map of values onto a span of the picture.
struct Scale {
  double lo = 0, hi = 1;    // the values at the ends
  double from = 0, to = 1;  // their coordinates
  double at(double v) const { return from + (v - lo) * (to - from) / (hi - lo); }
};

struct Tick {
  double value = 0;
  std::string label;
};

// The date axis: a little beyond the first and last days, at least 64 days across, ticks on
// the first of a month every 1, 2, 3, 6, 12, 24, 60 or 120 months, so that two to eight show.
struct DateAxis {
  double lo = 0, hi = 0;  // day numbers
  std::vector<Tick> ticks;
};
DateAxis date_axis(int64_t first_day, int64_t last_day);

// The value axis: whole steps of 1, 2, 5, 10 or 20 around the values, at most eight. A value
// below 0, a plus handicap, is labelled with its plus sign: "+2".
struct ValueAxis {
  double lo = 0, hi = 0;
  std::vector<Tick> ticks;
};
ValueAxis value_axis(double lowest, double highest);

}  // namespace velk
