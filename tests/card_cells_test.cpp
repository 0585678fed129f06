/*
 * Checks the arithmetic and the cell contents behind the handicap card. An index and a slope give
 * a course handicap, which is then rounded to text. Separately, the cells are filled from the
 * history in stored order, the history is sorted by differential, and the marks are set by
 * matching scores of the best rounds against the cells.
 */
#include "model/card_cells.h"

#include <gtest/gtest.h>

#include "model/slots.h"
#include "support/cases.h"

namespace velk {
namespace {

using test::for_each_case;

// The result is index x slope / 113, compared exactly. The last bit matters at the halves: 10.5 is
// shown as 10 and 7.5 as 8, so a slight drift would show another number.
TEST(CourseHandicap, MultipliesFirstInExtendedPrecision) {
  struct Case {
    const char* rule;
    int16_t slope;
    float index, handicap;
  } cases[] = {
      {"slope 113 gives the index", 113, 16.987201690673828f, 16.987201690673828f},
      {"slope 113 gives a plus index back", 113, -1.2000000476837158f, -1.2000000476837158f},
      {"not single precision, which gives 18.79115105", 125, 16.987201690673828f, 18.791152954101562f},
      {"multiply first: dividing first gives 21.06902504", 155, 15.359999656677246f, 21.069026947021484f},
      {"an exact half", 125, 9.491999626159668f, 10.5f},
      {"another exact half", 125, 6.78000020980835f, 7.5f},
  };
  for (const Case& c : cases) EXPECT_EQ(course_handicap(c.slope, c.index), c.handicap) << c.rule;
}

// Halves go to the even neighbour, the sign is turned round so that a negative handicap reads as
// plus, and the width is at least two characters.
TEST(CourseHandicap, AsShown) {
  struct Case {
    const char* rule;
    float handicap;
    const char* shown;
  } cases[] = {{"a half goes to the even neighbour", 12.5f, "12"},
               {"and up to an even one", 13.5f, "14"},
               {"0.5 is 0", 0.5f, " 0"},
               {"1.5 is 2", 1.5f, " 2"},
               {"a plus handicap", -2.6f, "+3"},
               {"a small plus handicap is +0", -0.3f, "+0"},
               {"-0.5 is +0", -0.5f, "+0"},
               {"a wide plus handicap", -12.5f, "+12"},
               {"zero after a blank", 0.0f, " 0"},
               {"11.0619", 11.0619f, "11"},
               {"one digit after a blank", 8.407f, " 8"},
               {"a minimum width", 158.02f, "158"}};
  for (const Case& c : cases) EXPECT_EQ(course_handicap_text(c.handicap), c.shown) << c.rule;
}

TEST(Card, CellsFromTheStoredOrderAndMarksForTheTenBest) {
  Slots history = empty_slots();
  const int16_t scores[] = {90, 85, 90, 190, 80};
  for (int k = 0; k < 5; ++k)
    history[k] = Round{1996, 6, static_cast<int16_t>(20 - k), scores[k], 72.0f, 113, 10.0f + k};
  CardCells card_cells{};
  // The cells must be filled before the sort, since they keep the stored order while marking needs
  // the order by differential.
  fill_card_cells(history, card_cells);
  sort_by_differential(history);
  // Differential order: 90 (slot 0), 85, 90 (slot 2), 190, 80.
  history[1].score = 999;  // a typed 999 is a score like any other; a spent row never matches it
  // The cells were filled earlier and do not follow the history, so the score has to be changed in
  // both. Slot 1 and cell 1 are still the same round, because the differentials rise with the slot
  // number.
  card_cells[1].score = 999;
  mark_card(card_cells, history);
  struct Case {
    const char* what;
    int cell;
    int16_t score;
    char mark;
  } cases[] = {
      {"a score among the ten best is marked", 0, 90, '*'},
      {"999 matches 999, not a spent row", 1, 999, '*'},
      {"a score held twice is marked as often as it is among the best", 2, 90, '*'},
      {"a round with score 190 gets a cell of 0, never marked", 3, 0, ' '},
      {"the fifth round", 4, 80, '*'},
      {"an empty slot's cell is 0, never marked", 5, 0, ' '},
  };
  for_each_case(cases, [&](const Case& c) {
    EXPECT_EQ(card_cells[c.cell].score, c.score);
    EXPECT_EQ(card_cells[c.cell].mark, c.mark);
  });
}

}  // namespace
}  // namespace velk
