#pragma once

#include <array>
#include <string>

namespace velk {

struct MonthName {
  char letters[3];  // exactly three letters, no terminator
};

using MonthTable = std::array<MonthName, 13>;

// "xxx", then JAN to DEC, so that month numbers index the table directly.
MonthTable month_table();

// The three letters shown for month `month`; "???" for a number the table does not hold.
std::string month_abbrev(const MonthTable& months, int month);

// "%.3s-%02d-%2d": JUN-05-1995.
std::string date_text(const MonthTable& months, int month, int day, int year);
// "%.3s-%02d-%d", the scores list's variant.
std::string date_text_list(const MonthTable& months, int month, int day, int year);

}  // namespace velk
