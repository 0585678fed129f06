/*
 * Asks for a course slope and shows the handicap that goes with it. `draw_slope_prompt` has to
 * come before `ask_course_slope`, which reads at a fixed place on that panel, and
 * `draw_playing_handicap` then replaces the screen with the result. The handicap itself is worked
 * out by the caller between the two.
 */
#include "handicap/course.h"

#include <string>

#include "base/format.h"
#include "console/frame.h"
#include "console/keys.h"
#include "model/card_cells.h"
#include "model/fields.h"

namespace velk {
namespace {

constexpr LegendKey kKeys[] = {{kF1, " F1", " - GOLFING TERMS, ", Next::kTerms},
                               {kF3, "F3", " - MENU, ", Next::kMenu},
                               {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit}};

}  // namespace

const Legend kPlayingHandicapLegend{16, "", kKeys, 17};

// The flag changes only the wording; both forms keep the prompt on row 2, where the field is read.
void draw_slope_prompt(Console& c, bool for_playing_handicap) {
  c.clear();
  c.write(top_border());
  c.write(content_row(std::string(!for_playing_handicap ? "   KEY IN: The SLOPE OF YOUR HOME COURSE OR"
                                                        : "   KEY IN: A SLOPE TO COMPUTE A HANDICAP OR") +
                      " 113" + " (FOR AND AVERAGE HANDICAP)    "));
  c.write(content_row("   AND PRESS ENTER:              >>>>>"));
  c.write(separator());
  c.write(typed_field_footer());
}

Exit ask_course_slope(Console& c, int16_t& slope) {
  // The message starts a row down from (5, 5) and erases nothing: traces of earlier tries stay.
  return read_field(c, {.row = 2,
                        .col = 39,
                        .escapes = "GMQ",
                        .parse =
                            [&](const std::string& word) {
                              // `slope` is written only for a valid word, so leaving by a letter
                              // keeps the caller's value.
                              auto s = parse_slope(word);
                              if (s) slope = *s;
                              return s.has_value();
                            },
                        .message =
                            [](const std::string& word) {
                              // The leading line break moves the text from row 5 to the start of
                              // row 6.
                              return Message{5, 5, "\r\n   SLOPE OF " + word + " IS INVALID, PLEASE TRY AGAIN."};
                            }});
}

// `course_handicap` must already belong to `slope`, as neither is checked against the other.
void draw_playing_handicap(Console& c, float course_handicap, int16_t slope) {
  c.clear();
  c.write(top_border());
  c.write(content_row("                     FOR A SLOPE OF" + format(" %d", slope) + " YOUR HANDICAP IS " +
                      course_handicap_text(course_handicap) + "   "));
  c.write(separator());
  c.write(legend_row(kPlayingHandicapLegend));
}

}  // namespace velk
