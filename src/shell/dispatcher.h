#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "console/console.h"
#include "console/field.h"
#include "console/legend.h"
#include "console/months.h"
#include "console/printer.h"
#include "handicap/card.h"
#include "model/card.h"
#include "model/round.h"
#include "store/files.h"
#include "store/scores_file.h"

namespace velk {

// The whole working state of a run. Every number starts at 0.
struct Working {
  History rec{};
  CardCells prec{};
  MonthTable mon{};
  std::string gname;
  int16_t swc = 0;  // 1 while an existing round is being changed
  int16_t swp = 0;  // 1 when the slope prompt serves the playing handicap, 0 the card
  // The round being entered (yr, mn, da, net, rating, slope, hdiff). Its rating and slope are
  // also the last ones entered, which U reuses; the slope prompt reads its slope into it too.
  sdata round{};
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

  // What a chosen key does on the way to its next state; it may lead elsewhere instead.
  using Action = State (Dispatcher::*)(State next);
  struct Choice {
    int16_t key;
    State next;
    Action then = nullptr;
  };

  State step(State s);
  // Waits for one of the keys the screen offers and takes its choice; end of input quits.
  // Every key offered has exactly one choice.
  State choose(std::span<const LegendKey> offered, std::initializer_list<Choice> choices);
  State after_exit(Exit e, State done);
  void take_effective_date();

  // The choices' actions.
  State enter_change_mode(State next);
  State erase(State next);
  State record_round(State next);
  State store_batch(State next);
  State want_playing_handicap(State next);
  State change_chosen_round(State next);
  State print_card(State next);

  // Stores the history, or empties it; when that fails, says so and lets the golfer try again.
  // Returns `next` once stored, else the menu entry or quit as the golfer chose.
  State save(bool empty, State next);

  Console& c_;
  Files& files_;
  ScoresFile scores_;
  Printer& printer_;
  Working w_;
  CardLines card_{};           // the card on the screen, as it would be printed
  bool notice_shown_ = false;  // the last save showed its failure notice
  std::string print_failure_;  // why the card last sent was not printed
};

}  // namespace velk
