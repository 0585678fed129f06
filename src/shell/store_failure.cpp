#include "shell/store_failure.h"

#include <string>

#include "console/frame.h"
#include "console/keys.h"

namespace velk {
namespace {

constexpr LegendKey kFailureKeys[] = {{kF1, "F1", " - TRY AGAIN, ", Next::kTryAgain},
                                      {kF3, "F3", " - MENU, ", Next::kMenu},
                                      {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit}};
constexpr LegendKey kRefusedKeys[] = {{kF3, "F3", " - MENU, ", Next::kMenu}, {kAltQ, "Alt-Q", " - QUIT ", Next::kQuit}};

}  // namespace

const Legend kStoreFailureLegend{15, " PRESS: ", kFailureKeys, 15};
const Legend kStoreRefusedLegend{23, " PRESS: ", kRefusedKeys, 23};

void draw_store_failure(Console& c, bool erasing, const Saved& outcome, bool file_existed) {
  const char* what = "";
  // A first run in a folder that cannot be written has no file to speak of.
  const char* now = file_existed ? "   THE FILE \"scores\" IS UNCHANGED." : "   THE FILE \"scores\" WAS NOT MADE.";
  switch (outcome.outcome) {
    case Saved::Outcome::kRefused:
      what = erasing ? "   THE SCORES WERE NOT ERASED:" : "   THE SCORES WERE NOT SAVED:";
      break;
    case Saved::Outcome::kScoresBehind:
      // The archive of every round holds the save; "scores" will be written by the next one.
      what = erasing ? "   THE ARCHIVE OF EVERY ROUND WAS ERASED, BUT \"scores\" WAS NOT:"
                     : "   THE ROUNDS ARE SAVED IN THE ARCHIVE OF EVERY ROUND, BUT NOT IN \"scores\":";
      now = "   THE FILE \"scores\" IS UNCHANGED; F1 OR THE NEXT SAVE WRITES IT.";
      break;
    case Saved::Outcome::kNotDurable:
      // The new file is in place; only its surviving a power cut is in doubt.
      what = erasing ? "   THE SCORES WERE ERASED BUT THAT MAY NOT SURVIVE A POWER CUT:"
                     : "   THE SCORES WERE WRITTEN BUT MAY NOT SURVIVE A POWER CUT:";
      now = erasing ? "   THE FILE \"scores\" HOLDS NO ROUNDS NOW." : "   THE FILE \"scores\" HOLDS THE NEW ROUNDS.";
      break;
    default: what = erasing ? "   THE SCORES COULD NOT BE ERASED:" : "   THE SCORES COULD NOT BE SAVED:"; break;
  }
  c.clear();
  c.write(top_border());
  c.write(content_row(what));
  c.write(content_row("   " + outcome.reason));
  c.write(content_row(now));
  c.write(legend_row(outcome.outcome == Saved::Outcome::kRefused ? kStoreRefusedLegend : kStoreFailureLegend));
}

}  // namespace velk
