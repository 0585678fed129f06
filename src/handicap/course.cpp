#include "handicap/course.h"

#include <string>

#include "base/format.h"
#include "console/frame.h"
#include "console/wait.h"
#include "model/card.h"
#include "model/fields.h"

namespace velk {

void hanslo(Console& c, int16_t swp) {
  c.clear();
  c.write(top_border());
  c.write(content_row(std::string(swp == 0 ? "   KEY IN: The SLOPE OF YOUR HOME COURSE OR"
                                           : "   KEY IN: A SLOPE TO COMPUTE A HANDICAP OR") +
                      " 113" + " (FOR AND AVERAGE HANDICAP)    "));
  c.write(content_row("   AND PRESS ENTER:              >>>>>"));
  c.write(separator());
  c.write(bottom_border(18, {"  G", " - GOLFING TERMS, ", " M", " - MENU, ", " Q", " - QUIT "}, 18));
}

Exit ask_course_slope(Console& c, int16_t& slope) {
  for (;;) {
    c.locate_c(2, 39);
    auto word = c.read_word();
    if (!word) return Exit::kQuit;
    switch (escape_of(*word, "GMQ")) {
      case Escape::kTerms: return Exit::kTerms;
      case Escape::kMenu: return Exit::kMenu;
      case Escape::kQuit: return Exit::kQuit;
      default: break;
    }
    if (auto s = parse_slope(*word)) {
      slope = *s;
      return Exit::kDone;
    }
    c.locate_c(5, 5);
    c.write("\r\n   SLOPE OF " + *word + " IS INVALID, PLEASE TRY AGAIN.");
  }
}

void dhand(Console& c, float handicap, int16_t slope) {
  c.clear();
  c.write(top_border());
  c.write(content_row("                     FOR A SLOPE OF" + format(" %d", slope) + " YOUR HANDICAP IS " +
                      course_handicap_text(handicap) + "   "));
  c.write(separator());
  c.write(bottom_border(16, {" F1", " - GOLFING TERMS, ", "F3", " - MENU, ", "Alt-Q", " - QUIT "}, 17));
}

}  // namespace velk
