/*
 * Checks the text made from month numbers, including 0 and numbers outside the table.
 */
#include "console/months.h"

#include <gtest/gtest.h>

namespace velk {
namespace {

TEST(Months, AbbreviationsAndDateForms) {
  MonthTable months = month_table();
  EXPECT_EQ(date_text(months, 6, 5, 1995), "JUN-05-1995");
  EXPECT_EQ(date_text(months, 0, 1, 1995), "xxx-01-1995");
  // The year 5 is padded here but not in the list form.
  EXPECT_EQ(date_text(months, 12, 31, 5), "DEC-31- 5");
  EXPECT_EQ(date_text_list(months, 12, 31, 5), "DEC-31-5");
  for (int bad : {-1, 13, 88, 32767}) EXPECT_EQ(month_abbrev(months, bad), "???") << bad;
}

}  // namespace
}  // namespace velk
