#include "entry/erase.h"

#include "console/frame.h"

namespace velk {

void edata(Console& c) {
  c.clear();
  c.write(top_border());
  c.write(content_row("                           ABOUT TO ERASE ALL SCORES                          "));
  c.write(bottom_border(25, {" ALT-F10", " - ERASE, ", "F3", " - MENU "}, 25));
}

void edata1(Console& c) {
  c.write(top_border());
  c.write(content_row("                           ALL SCORES HAVE BEEN ERASED                        "));
  // Alt-Q quits here as everywhere else; the runs give up three cells to its longer name.
  c.write(bottom_border(27, {" F3", " - MENU, ", "Alt-Q", " - QUIT "}, 26));
}

}  // namespace velk
