#include "shell/store_failure.h"

#include <string>

#include "console/frame.h"
#include "console/keys.h"

namespace velk {
namespace {

constexpr LegendKey kKeys[] = {{kF1, "F1", " - TRY AGAIN, "}, {kF3, "F3", " - MENU, "}, {kAltQ, "Alt-Q", " - QUIT "}};

}  // namespace

const Legend kStoreFailureLegend{15, " PRESS: ", kKeys, 15};

void draw_store_failure(Console& c, bool erasing, std::string_view reason) {
  c.clear();
  c.write(top_border());
  c.write(content_row(erasing ? "   THE SCORES COULD NOT BE ERASED:" : "   THE SCORES COULD NOT BE SAVED:"));
  c.write(content_row("   " + std::string(reason)));
  c.write(content_row("   THE FILE \"scores\" IS UNCHANGED."));
  c.write(legend_row(kStoreFailureLegend));
}

}  // namespace velk
