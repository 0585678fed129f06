#include "entry/erase.h"

#include "console/frame.h"
#include "console/keys.h"

namespace velk {
namespace {

constexpr LegendKey kEraseKeys[] = {{kAltF10, " ALT-F10", " - ERASE, ", Next::kErase},
                                    {kF3, "F3", " - MENU ", Next::kMenu}};
// Alt-Q quits here as everywhere else; the runs give up three cells to its longer name.
constexpr LegendKey kErasedKeys[] = {{kF3, " F3", " - MENU, ", Next::kMenu}, {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit}};

}  // namespace

const Legend kEraseLegend{25, "", kEraseKeys, 25};
const Legend kErasedLegend{27, "", kErasedKeys, 26};

void draw_erase_question(Console& c) {
  c.clear();
  c.write(top_border());
  c.write(content_row("                           ABOUT TO ERASE ALL SCORES                          "));
  c.write(legend_row(kEraseLegend));
}

void draw_erased_notice(Console& c) {
  c.write(top_border());
  c.write(content_row("                           ALL SCORES HAVE BEEN ERASED                        "));
  c.write(legend_row(kErasedLegend));
}

}  // namespace velk
