/*
 * Takes the golfer's name from its file, or asks for it on a screen drawn once and then repaired
 * in place. A typed line goes through read_field, which refuses one that is too long, and then
 * waits for a key: F2 leads back to the field, F1 to storing the name. Rows and columns are fixed
 * numbers, so the drawing helpers and cursor moves must change together.
 */
#include "shell/name_prompt.h"

#include <string>

#include "console/field.h"
#include "console/frame.h"
#include "console/keys.h"
#include "console/wait.h"

namespace velk {
namespace {

const std::string kUnderscores(kMaxName, '_');

constexpr LegendKey kKeys[] = {{kF1, "F1", " - NAME IS CORRECT, ", Next::kNameIsCorrect},
                               {kF2, "F2", " - RETYPE THE NAME ", Next::kRetypeName}};

// Puts back row 2 from the field on and the two lines under it: from column 39, 22 underscores, 18
// blanks and the border end at column 79, so that the separator starts on row 3.
void draw_field_rest(Console& c) {
  c.move_cursor(2, 39);
  c.write(kUnderscores + std::string(18, ' ') + box::kVertical);
  c.write(separator());
  c.write(bottom_border());
}

void draw_prompt(Console& c) {
  c.clear();
  c.write(top_border());
  c.write(content_row("   KEY IN: YOUR NAME(UP TO 22 CHARACTERS), "));
  c.write(content_row("   AND PRESS ENTER:              >>>>>" + kUnderscores));
  c.write(separator());
  c.write(bottom_border());
}

}  // namespace

const Legend kNameLegend{13, " PRESS: ", kKeys, 14};

std::optional<std::string> obtain_golfer_name(Console& c, Files& files) {
  NameFile file(files);
  if (auto stored = file.load()) return stored;
  file.make_empty();
  draw_prompt(c);
  std::string name;
  int message_end = 0;  // the last row a too-long message reached
  const Field field{.row = 2,
                    .col = 39,
                    .whole_line = true,
                    .parse =
                        [&](const std::string& line) {
                          name = line;
                          return line.size() <= kMaxName;
                        },
                    .message =
                        [](const std::string& line) {
                          return Message{5, 0, " Name: " + line + " is too long, please try again"};
                        },
                    .refused =
                        [&] {
                          // Noted before draw_field_rest moves the cursor away from the message's
                          // end.
                          message_end = c.screen().row;
                          draw_field_rest(c);
                        }};
  for (;;) {
    if (read_field(c, field) != Exit::kDone) return std::nullopt;
    c.move_cursor(3, 0);
    c.write(legend_row(kNameLegend));
    // At 80 columns, 3 * 80 + 2 blanks clear rows 4 to 6 and two cells of row 7.
    c.write(std::string(242, ' '));
    // A long name's message can run past row 6; blank what it left there too.
    for (int r = 7; r <= message_end; ++r) {
      c.move_cursor(r, 0);
      c.write(std::string(r == kRows - 1 ? kCols - 1 : kCols, ' '));
    }
    const Next answer = wait_for(c, kNameLegend.keys);
    if (answer == Next::kQuit) return std::nullopt;
    if (answer == Next::kRetypeName) {
      // This also draws the separator and bottom border back over the legend.
      draw_field_rest(c);
      continue;
    }
    const Stored stored = file.store(name);
    if (!stored.stored()) {
      // The name serves this run; the next run asks again.
      c.move_cursor(5, 0);
      c.write(" The name could not be stored in name.fil (" + stored.reason + ").");
      c.move_cursor(6, 0);
      c.write(" It is used for this run only. PRESS: F1 - GO ON");
      if (wait_for(c, {kF1}) == kEndOfInput) return std::nullopt;
    }
    return held_name(name);
  }
}

}  // namespace velk
