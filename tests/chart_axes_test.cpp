/*
 * Checks day_number's count of days from 1 January 1970, both for real dates and for days or
 * months out of range.
 */
#include "commands/chart_axes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velk {
namespace {

TEST(ChartAxes, DayNumbersRollOverAsTheCalendarDoes) {
  // Out-of-range parts carry over: month 13 of 2024 gives 20089, as January 2025 does, and day 0
  // of January 2024 gives 19722, as 31 December 2023 does.
  struct Case {
    int year, month, day;
    int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},
      {2000, 3, 1, 11017},
      {2024, 2, 29, 19782},
      {2023, 2, 29, 19417},  // no such day: the first
                             // of March
      {2023, 3, 1, 19417},
      {2024, 13, 1, 20089},
      {2025, 1, 1, 20089},
      {2024, 1, 0, 19722},
      {2023, 12, 31, 19722},
  };
  for (const Case& c : cases)
    EXPECT_EQ(day_number(c.year, c.month, c.day), c.days) << c.year << "-" << c.month << "-" << c.day;
}

}  // namespace
}  // namespace velk
