#pragma once

#include <array>
#include <string>

namespace velk {

struct months {
  char mnth[3];  // exactly three letters, no terminator
};

using MonthTable = std::array<months, 13>;

// "xxx", then JAN to DEC, so that month numbers index the table directly.
MonthTable month_table();

// The three letters shown for month `mn`; "???" for a number the table does not hold.
std::string month_abbrev(const MonthTable& mon, int mn);

// "%.3s-%02d-%2d": JUN-05-1995.
std::string date_text(const MonthTable& mon, int mn, int da, int yr);
// "%.3s-%02d-%d", the scores list's variant.
std::string date_text_list(const MonthTable& mon, int mn, int da, int yr);

}  // namespace velk
