/*
 * Draws the three pages of golfing terms from tables of text written out in the code. Each page
 * function hands draw_page a list of rows with their columns, plus a bottom border made from that
 * page's legend. draw_page fills the rows not listed with blank ones, so the pages share one frame
 * and height. The legends carry the order of the pages, since each key entry names the screen it
 * leads to.
 */
#include "help/terms.h"

#include <initializer_list>
#include <string>

#include "console/frame.h"
#include "console/keys.h"

namespace velk {
namespace {

// One content row of a page: a term label from column 2, a dash in column 14 where a definition
// begins, and texts at their columns.
struct Line {
  // Content rows run from 1 to 22, counted below the top border.
  int row;
  // Null on a row that only continues a definition.
  const char* term;
  bool dash;
  // The list does not own its texts: they live until the draw_page call that spells them out ends,
  // so a Line must not be kept longer.
  std::initializer_list<Placed> texts;
};

// `lines` must be in ascending order with each row given once. The walk waits at an entry until
// its row comes up, so a repeated or earlier row would never match and the rest of the page would
// stay blank.
void draw_page(Console& c, std::initializer_list<Line> lines, std::string bottom) {
  c.clear();
  c.write(top_border(25, "  G O L F I N G  T E R M S  ", 25));
  auto it = lines.begin();
  // 22 content rows and the two borders make a screen of 24 lines.
  for (int row = 1; row <= 22; ++row) {
    if (it == lines.end() || it->row != row) {
      c.write(content_row(""));
      continue;
    }
    std::string inner(78, ' ');
    // Columns count from 1, hence the col - 1. Text overwrites blanks and the row stays 78 wide as
    // long as col + length - 1 is at most 78; a longer text would stretch the row past the frame.
    auto put = [&inner](int col, std::string_view text) { inner.replace(col - 1, text.size(), text); };
    // A label has columns 2 to 13 before the dash. DIFFERENTIAL, with 12 letters, fills them
    // exactly.
    if (it->term) put(2, it->term);
    if (it->dash) put(14, "-");
    for (const Placed& t : it->texts) put(t.col, t.text);
    c.write(content_row(inner));
    ++it;
  }
  c.write(bottom);
}

// These two entries are shared by the three tables below, so a change to either shows on every
// page and shifts the width of each legend.
constexpr LegendKey kMenu = {kF3, "F3", " - MENU, ", Next::kMenu};
constexpr LegendKey kQuit = {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit};
constexpr LegendKey kPage1Keys[] = {kMenu, {kPgDn, "Pg-Dn", " - FORWARD, ", Next::kTermsPage2}, kQuit};
// Next::kTerms is the first page, so Pg-Up leads there from here. The first page has no Pg-Up and
// the last no Pg-Dn, so the pages do not wrap around.
constexpr LegendKey kPage2Keys[] = {
    kMenu, {kPgUp, "Pg-Up", " - BACKWARD, ", Next::kTerms}, {kPgDn, "Pg-Dn", " - FORWARD, ", Next::kTermsPage3}, kQuit};
constexpr LegendKey kPage3Keys[] = {kMenu, {kPgUp, "Pg-Up", " - BACKWARD, ", Next::kTermsPage2}, kQuit};

}  // namespace

// Padding and text add up to 78 columns: 14 + 49 + 15 on this page, 5 + 67 + 6 on the second and
// 14 + 50 + 14 on the third. A reworded label needs its padding adjusted.
const Legend kTermsPage1Legend{14, " PRESS: ", kPage1Keys, 15};
const Legend kTermsPage2Legend{5, " PRESS: ", kPage2Keys, 6};
const Legend kTermsPage3Legend{14, " PRESS: ", kPage3Keys, 14};

// This page runs down to row 22, the last, so more text has to go on the next one. As the table
// reads, a handicap of 5 allows two over par on 5 holes and one over on the other 13; a handicap
// of 20 allows three over on 2 holes and two over on the other 16.
void draw_terms_page_1(Console& c) {
  draw_page(c,
            {
                {1, "GROSS SCORE", true, {{16, "The total number of strokes recorded in a round of golf."}}},
                {3, "ADJUSTED", true, {{16, "The gross score after its reduction through"}}},
                {4, "SCORE", false, {{16, "\"EQUITABLE STROKE CONTROL\"."}}},
                {6, "EQUITABLE", true, {{16, "For handicap purposes only, a hole score is reduced to a"}}},
                {7, "STROKE", false, {{16, "set number of strokes over par, as the table below gives:"}}},
                {8, "CONTROL", false, {{19, "HANDICAP"}, {40, "LIMITATION OF HOLE SCORE"}}},
                {10, nullptr, false, {{16, "Plus or Scratch"}, {36, "One over par on any hole."}}},
                {12, nullptr, false, {{17, "1 through 18"}, {36, "Two over par on as many holes as the"}}},
                {13, nullptr, false, {{36, "handicap; one over par on the rest of"}}},
                {14, nullptr, false, {{36, "the holes."}}},
                {16, nullptr, false, {{16, "19 through 36"}, {36, "Three over par on as many holes as the"}}},
                {17, nullptr, false, {{36, "handicap exceeds 18 strokes; two over"}}},
                {18, nullptr, false, {{36, "par on the rest of the holes."}}},
                {20, nullptr, false, {{16, "37 through 40"}, {36, "Four over par on as many holes as the"}}},
                {21, nullptr, false, {{36, "handicap exceeds 36 strokes; three over"}}},
                {22, nullptr, false, {{36, "par on the rest of the holes."}}},
            },
            legend_row(kTermsPage1Legend));
}

// Continues the term that ends the first page. By the formula in row 20, a score of 90 on a course
// rated 70.0 gives 20.00 at slope 113 and 18.08 at slope 125.
void draw_terms_page_2(Console& c) {
  draw_page(c,
            {
                {2, "ESC", true, {{17, "Reducing hole scores for handicap purposes by the formula"}}},
                {3, "(cont.)", false, {{17, "above is called \"EQUITABLE STROKE CONTROL\", or ESC for"}}},
                {4, nullptr, false, {{17, "short. Each player adjusts his own score by it before"}}},
                {5, nullptr, false, {{17, "returning the score for handicap purposes: he adds up the"}}},
                {6, nullptr, false, {{17, "strokes taken beyond the formula on every hole and deducts"}}},
                {7, nullptr, false, {{17, "that total from his gross score. What remains is the"}}},
                {8, nullptr, false, {{17, "adjusted score, the score to key in when a round is"}}},
                {9, nullptr, false, {{17, "added."}}},
                {11, "COURSE", true, {{17, "The average score a scratch golfer would record on a"}}},
                {12, "RATING", false, {{17, "specific course from a specific set of tees."}}},
                {14, "COURSE", true, {{17, "A number giving the relative difficulty of a course. A"}}},
                {15, "SLOPE", false, {{17, "slope of 113 means a course of average difficulty; a"}}},
                {16, nullptr, false, {{17, "higher slope means a more difficult course, a lower"}}},
                {17, nullptr, false, {{17, "slope an easier one."}}},
                {19, "HANDICAP", true, {{17, "A number derived from this calculation:"}}},
                {20, "DIFFERENTIAL", false, {{17, "HD = (Adjusted Score - Course Rating) * (113/Course Slope)"}}},
            },
            legend_row(kTermsPage2Legend));
}

// The 96%, the ten of twenty and the 113 are plain text here, not taken from the calculation, so a
// change to the rules must be made in both. By the formula in row 11, an index of 10.0 at slope
// 126 gives 11.15, which rounds to 11.
void draw_terms_page_3(Console& c) {
  draw_page(c,
            {
                {2, "HANDICAP", true, {{17, "A number in strokes and decimal fractions of strokes. It"}}},
                {3, "INDEX", false, {{17, "is found by multiplying by 96% the average of the lowest"}}},
                {4, nullptr, false, {{17, "ten handicap differentials of your last twenty scores."}}},
                {7, "YOUR", true, {{17, "The handicap index is converted to a playing handicap for"}}},
                {8, "PLAYING", false, {{17, "a particular course through that course's handicap table,"}}},
                {9, "HANDICAP", false, {{17, "which is available at the course. The table is set up by"}}},
                {10, nullptr, false, {{17, "a conversion formula:"}}},
                {11, nullptr, false, {{17, "Formula:"}, {27, "PLAYING HANDICAP = Handicap Index * (Slope/113)"}}},
                {13, "REVISING", true, {{17, "According to the USGA, a handicap should be revised no"}}},
                {14, "YOUR", false, {{17, "less often than once a month and no more often than once"}}},
                {15, "HANDICAP", false, {{17, "every two weeks."}}},
            },
            legend_row(kTermsPage3Legend));
}

}  // namespace velk
