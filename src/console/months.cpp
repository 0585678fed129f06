#include "console/months.h"

#include "base/format.h"

namespace velk {

MonthTable month_table() {
  static constexpr const char* kNames[13] = {"xxx", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  MonthTable t{};
  for (int m = 0; m < 13; ++m)
    for (int c = 0; c < 3; ++c) t[m].letters[c] = kNames[m][c];
  return t;
}

std::string month_abbrev(const MonthTable& months, int month) {
  // Only a scores file edited by hand can hold such a month; show it as unknown, never read
  // past the table.
  if (month < 0 || month > 12) return "???";
  return std::string(months[month].letters, 3);
}

std::string date_text(const MonthTable& months, int month, int day, int year) {
  return format("%.3s-%02d-%2d", month_abbrev(months, month).c_str(), day, year);
}

std::string date_text_list(const MonthTable& months, int month, int day, int year) {
  return format("%.3s-%02d-%d", month_abbrev(months, month).c_str(), day, year);
}

}  // namespace velk
