/*
 * Drives the whole program by key strings and reads back what stands on its screen, so the golfing
 * terms are tested as a user meets them. One test compares each page in full with a stored screen,
 * another pins single texts and the columns the layout rests on, and the last looks at a percent
 * sign. A new Program is made for each key string, so no case depends on the page another one left
 * open.
 */
#include "help/terms.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/program.h"

namespace velk {
namespace {

using test::fixture_screen;
using test::Program;

TEST(TermsPages, EachPageMatchesItsLayout) {
  struct Case {
    const char* keys;
    const char* page;
  } cases[] = {
      {"<F1>", "terms1.txt"},
      {"<F1><PgDn>", "terms2.txt"},
      {"<F1><PgDn><PgDn>", "terms3.txt"},
      {"<F1><PgUp>", "terms1.txt"},                    // nothing before page 1
      {"<F1><PgDn><PgDn><PgDn>", "terms3.txt"},        // nothing after page 3
      {"<F1><PgDn><PgDn><PgUp><PgUp>", "terms1.txt"},  // 1, 2, 3, 2, 1
      {"<F1><PgDn><PgDn><PgUp>", "terms2.txt"},
      {"<F1><F1><F2><F4><AltF10>", "terms1.txt"},  // only F3, paging and Alt-Q act
      {"<F1><F3><F1>", "terms1.txt"},
  };
  for (const Case& k : cases) {
    Program p;
    p.keys(k.keys);
    EXPECT_EQ(p.rows(), fixture_screen("screens/" + std::string(k.page))) << k.keys;
    // Rows and columns count from 0, so this is the 25th row. The cursor has to rest there
    // whatever page is shown.
    EXPECT_EQ(p.cursor_row(), 24) << k.keys;
    EXPECT_EQ(p.cursor_col(), 0) << k.keys;
  }
}

TEST(TermsPages, LabelsHeadingsAndFormulasStandWhereTheyBelong) {
  // (page keys, row, column, text) for every text quoted exactly.
  struct Spot {
    const char* keys;
    int row, col;
    const char* text;
  } spots[] = {
      {"<F1>", 0, 26, "  G O L F I N G  T E R M S  "},
      {"<F1>", 1, 2, "GROSS SCORE"},
      {"<F1>", 3, 2, "ADJUSTED"},
      {"<F1>", 4, 2, "SCORE"},
      {"<F1>", 6, 2, "EQUITABLE"},
      {"<F1>", 7, 2, "STROKE"},
      {"<F1>", 8, 2, "CONTROL"},
      {"<F1>", 8, 19, "HANDICAP"},
      {"<F1>", 8, 40, "LIMITATION OF HOLE SCORE"},
      {"<F1>", 10, 16, "Plus or Scratch"},
      {"<F1>", 12, 17, "1 through 18"},
      {"<F1>", 16, 16, "19 through 36"},
      {"<F1>", 20, 16, "37 through 40"},
      {"<F1><PgDn>", 2, 2, "ESC"},
      {"<F1><PgDn>", 3, 2, "(cont.)"},
      {"<F1><PgDn>", 11, 2, "COURSE"},
      {"<F1><PgDn>", 12, 2, "RATING"},
      {"<F1><PgDn>", 14, 2, "COURSE"},
      {"<F1><PgDn>", 15, 2, "SLOPE"},
      {"<F1><PgDn>", 19, 2, "HANDICAP"},
      {"<F1><PgDn>", 20, 2, "DIFFERENTIAL"},
      {"<F1><PgDn>", 20, 17, "HD = (Adjusted Score - Course Rating) * (113/Course Slope)"},
      {"<F1><PgDn><PgDn>", 2, 2, "HANDICAP"},
      {"<F1><PgDn><PgDn>", 3, 2, "INDEX"},
      {"<F1><PgDn><PgDn>", 7, 2, "YOUR"},
      {"<F1><PgDn><PgDn>", 8, 2, "PLAYING"},
      {"<F1><PgDn><PgDn>", 9, 2, "HANDICAP"},
      {"<F1><PgDn><PgDn>", 11, 17, "Formula:"},
      {"<F1><PgDn><PgDn>", 11, 27, "PLAYING HANDICAP = Handicap Index * (Slope/113)"},
      {"<F1><PgDn><PgDn>", 13, 2, "REVISING"},
      {"<F1><PgDn><PgDn>", 14, 2, "YOUR"},
      {"<F1><PgDn><PgDn>", 15, 2, "HANDICAP"},
  };
  for (const Spot& s : spots) {
    Program p;
    p.keys(s.keys);
    // The text sets how many cells are read, so what follows it is not compared: GROSS SCORE takes
    // 11 cells, columns 2 to 12.
    const int len = static_cast<int>(std::string(s.text).size());
    EXPECT_EQ(p.cells(s.row, s.col, len), s.text) << s.keys << " row " << s.row;
  }
  // Definitions start with a dash in column 14 and end before column 78 on every page.
  for (const char* keys : {"<F1>", "<F1><PgDn>", "<F1><PgDn><PgDn>"}) {
    Program p;
    p.keys(keys);
    // Row 0 holds the title and is left out, as are the rows below 22.
    for (int r = 1; r <= 22; ++r) {
      EXPECT_EQ(p.cells(r, 78, 1), " ") << keys << " row " << r << " reaches column 78";
      EXPECT_EQ(p.cells(r, 1, 1), " ") << keys << " row " << r;
      // A row that starts no definition has a blank here. The label DIFFERENTIAL fills columns 2
      // to 13 and so stops just short of it.
      std::string dash = p.cells(r, 14, 1);
      EXPECT_TRUE(dash == " " || dash == "-") << keys << " row " << r;
    }
  }
}

// In a printf-style format a lone percent sign starts a conversion, so page text passed through
// one would not come out as written.
TEST(TermsPages, APercentSignIsShownAsItself) {
  Program p;
  p.keys("<F1><PgDn><PgDn>");
  EXPECT_NE(p.row(3).find("96%"), std::string::npos);
}

}  // namespace
}  // namespace velk
