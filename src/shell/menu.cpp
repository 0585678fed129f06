#include "shell/menu.h"

#include <string>

#include "console/frame.h"

namespace velk {

void hmenu(Console& c, std::string_view gname) {
  std::string name(gname);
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
  c.write(placed_row({{25, "F1"}, {30, "- Golfing Terms"}}));
  c.write(placed_row({{25, "F2"}, {30, "- Add A New Golf Score"}}));
  c.write(placed_row({{25, "F4"}, {30, "- Change An Existing Score"}}));
  c.write(placed_row({{25, "F5"}, {30, "- Erase All Golf Scores"}}));
  c.write(placed_row({{25, "F6"}, {30, "- Display Scores & Handicap"}}));
  c.write(placed_row({{24, "Alt-Q"}, {30, "- Quit"}}));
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
