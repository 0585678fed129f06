#pragma once

#include "console/console.h"
#include "console/legend.h"
#include "store/record_files.h"

namespace velk {

// A save that failed: F1 tries again, F3 goes to the menu, Alt-Q quits.
extern const Legend kStoreFailureLegend;
// A save refused because another program stored since the file was read: trying again would be
// refused again, so only the menu (which reads the file anew) and quitting are offered.
extern const Legend kStoreRefusedLegend;

// Clears the screen and says why "scores" was not stored as asked, and what it now holds.
// `erasing` tells which save it was; `file_existed`, whether there was a file to leave as it was.
void draw_store_failure(Console& c, bool erasing, const Saved& outcome, bool file_existed);

}  // namespace velk
