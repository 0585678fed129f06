#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "console/console.h"
#include "console/months.h"
#include "console/printer.h"
#include "entry/fields.h"
#include "model/card.h"
#include "store/files.h"
#include "model/round.h"
#include "store/scores_file.h"

namespace velk {

// The whole working state of a run. Every number starts at 0.
struct Working {
  History rec{};
  CardCells prec{};
  MonthTable mon{};
  std::string gname;
  int16_t nlen = 0;
  int16_t swc = 0;  // 1 while an existing round is being changed
  int16_t swp = 0;  // 1 when the slope prompt serves the playing handicap, 0 the card
  int16_t key = 0;
  Round round;  // yr, mn, da, net, rating, slope of the round being entered
  float hdiff = 0;
  float handicap = 0;                 // the course handicap last computed
  int16_t hyr = 0, hmn = 0, hda = 0;  // the effective date
  int16_t r = 0, rr = 0;              // the round chosen for a change: slot, number shown
  int16_t i = 0;                      // the count of recorded rounds
  float shdiff = 0;                   // the handicap index
};

// Start-up, then every screen in turn, until quit. Returns the exit status.
class Dispatcher {
 public:
  Dispatcher(Console& console, Files& files, Printer& printer)
      : c_(console), files_(files), scores_(files), printer_(printer) {}

  int run();

 private:
  enum class State {
    kMenuEntry, kMenu,
    kTerms1, kTerms2, kTerms3,
    kEraseConfirmation, kErasedNotice,
    kNewRoundEntry, kChangedRoundEntry, kReview, kRecordAnother,
    kScoresList, kRoundNumber, kChosenRound, kListKeys,
    kHandicapInformation, kSlopePrompt, kPlayingHandicap, kHandicapCard,
    kQuit,
  };

  struct Choice {
    int16_t key;
    State next;
  };

  State step(State s);
  // Waits for one of the choices' keys (left in w_.key); end of input quits.
  State choose(std::initializer_list<Choice> choices);
  State after_exit(Exit e, State done);
  // The effective date is the newest round's.
  void take_effective_date();
  // Stores the history, or empties it; when that fails, says so and lets the golfer try again.
  // Returns `next` once stored, else the menu entry or quit as the golfer chose.
  State save(bool empty, State next);

  Console& c_;
  Files& files_;
  ScoresFile scores_;
  Printer& printer_;
  Working w_;
  bool notice_shown_ = false;   // the last save showed its failure notice
  std::string print_failure_;  // why the card last sent was not printed
};

}  // namespace velk
