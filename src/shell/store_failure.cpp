#include "shell/store_failure.h"

#include <string>

#include "console/frame.h"

namespace velk {

void draw_store_failure(Console& c, bool erasing, std::string_view reason) {
  c.clear();
  c.write(top_border());
  c.write(content_row(erasing ? "   THE SCORES COULD NOT BE ERASED:" : "   THE SCORES COULD NOT BE SAVED:"));
  c.write(content_row("   " + std::string(reason)));
  c.write(content_row("   THE FILE \"scores\" IS UNCHANGED."));
  c.write(bottom_border(15, {" PRESS: ", "F1", " - TRY AGAIN, ", "F3", " - MENU, ", "Alt-Q", " - QUIT "}, 15));
}

}  // namespace velk
