/*
 * Draws the main menu and supplies its keys from a single table, so that a choice on the screen
 * and the key the dispatcher waits for cannot come apart.
 */
#include "shell/menu.h"

#include <array>
#include <string>

#include "console/frame.h"
#include "console/keys.h"

namespace velk {
namespace {

// Each row holds the key, its name and text as shown, and the step it leads to; a new step also
// needs its case in Dispatcher::follow().
constexpr std::array<LegendKey, 6> kChoices = {{
    {kF1, " F1", "- Golfing Terms", Next::kTerms},
    {kF2, " F2", "- Add A New Golf Score", Next::kNewRound},
    {kF4, " F4", "- Change An Existing Score", Next::kChangeARound},
    {kF5, " F5", "- Erase All Golf Scores", Next::kEraseQuestion},
    {kF6, " F6", "- Display Scores & Handicap", Next::kScoresList},
    {kAltQ, "Alt-Q", "- Quit", Next::kQuit},
}};

}  // namespace

// Only a view: the table it points to lasts as long as the program.
const std::span<const LegendKey> kMenuKeys = kChoices;

void draw_menu(Console& c, std::string_view golfer_name) {
  std::string name(golfer_name);
  // A held name never exceeds 23 characters; one that did would push the border off the row.
  if (name.size() < 23) name.resize(23, ' ');
  c.clear();
  c.write(top_border());
  c.write(content_row(std::string("VER 2.3 -   T H E  ") + '"' + "T A M R E L' S" + '"' +
                      "  H A N D I C A P   S Y S T E M   - VER 2.3"));
  c.write(separator());
  c.write(placed_row({{23, "GOLFER: "}, {31, name}}));
  c.write(separator());
  c.write(content_row(""));
  c.write(content_row(""));
  c.write(placed_row({{33, "M  E  N  U"}}));
  c.write(content_row(""));
  // Names start at 24 and texts at 30, so a name has five characters and a blank; "Alt-Q" fills
  // that.
  for (const LegendKey& k : kChoices) c.write(placed_row({{24, k.name}, {30, k.action}}));
  c.write(content_row(""));
  c.write(placed_row({{21, "  Press The Appropriate Function Key  "}}));
  c.write(content_row(""));
  c.write(content_row(""));
  c.write(content_row(""));
  c.write(separator());
  c.write(placed_row({{6, "NOTE: USE OF THE ENTER KEY IS REQUIRED ONLY WHERE IT IS INDICATED."}}));
  c.write(bottom_border());
}

}  // namespace velk
