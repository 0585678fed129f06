/*
 * Runs the program on scripted keys and compares its menu with a stored picture, then checks that
 * neither the name's length nor keys without a meaning here disturb the screen.
 */
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/program.h"

namespace velk {
namespace {

using test::fixture_screen;
using test::Program;

TEST(Menu, MatchesItsLayoutCellByCell) {
  Program p;
  p.keys("");
  EXPECT_EQ(p.rows(), fixture_screen("screens/menu.txt"));
  EXPECT_EQ(p.cursor_row(), 23);
  EXPECT_EQ(p.cursor_col(), 0);
}

TEST(Menu, NameFieldKeepsTheRightEdge) {
  struct Case {
    std::string stored, shown;
  } cases[] = {
      {"P\n", "P " + std::string(21, ' ')},
      {std::string(22, 'N') + "\n", std::string(22, 'N') + " "},
  };
  for (const auto& k : cases) {
    Program p;
    p.with_file("name.fil", k.stored).keys("");
    // The row adds up to 1 + 22 + 8 + 23 + 25 + 1 = 80 columns.
    EXPECT_EQ(p.row(3), "║" + std::string(22, ' ') + "GOLFER: " + k.shown + std::string(25, ' ') + "║");
  }
}

TEST(Menu, OtherKeysChangeNothing) {
  Program p;
  p.keys("<F3><F7><F8><F9><F10><PgUp><PgDn>x7<Enter>Q<AltF10>");
  EXPECT_EQ(p.rows(), fixture_screen("screens/menu.txt"));
}

}  // namespace
}  // namespace velk
