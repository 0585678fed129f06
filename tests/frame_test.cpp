/*
 * Checks that the console's frame builders give rows of exactly 80 cells. Rows are in CP437, one
 * byte to a cell, so a string's size is its width; UTF-8 is used only to show and compare them.
 */
#include "console/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace velk {
namespace {

TEST(Frames, EveryRowKindIsEightyCells) {
  std::string rows[] = {
      top_border(),
      top_border(29, " Scoring Information ", 28),
      content_row("short"),
      content_row(std::string(90, 'w')),
      separator(),
      bottom_border(),
      bottom_border(14, {" PRESS: ", "F3", " - MENU, ", "Pg-Dn", " - FORWARD, ", "Alt-Q", " - QUIT "}, 15),
  };
  for (const std::string& r : rows) EXPECT_EQ(r.size(), 80u) << cp437_to_utf8(r);
  EXPECT_EQ(cp437_to_utf8(rows[6]), "╚══════════════ PRESS: F3 - MENU, Pg-Dn - FORWARD, Alt-Q - QUIT ═══════════════╝");
}

// At width 3, "abcd  " loses its two blanks and then the d.
TEST(Frames, AWideValueGivesUpTrailingBlanksFirst) {
  EXPECT_EQ(fit("ab  ", 3), "ab ");
  EXPECT_EQ(fit("abcd  ", 3), "abc");
  EXPECT_EQ(fit("a", 3), "a  ");
}

}  // namespace
}  // namespace velk
