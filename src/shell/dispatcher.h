#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/field.h"
#include "console/legend.h"
#include "console/months.h"
#include "console/printer.h"
#include "handicap/card.h"
#include "model/card.h"
#include "model/history.h"
#include "model/round.h"
#include "store/files.h"
#include "store/record_files.h"

namespace velk {

// The whole working state of a run. Every number starts at 0.
struct Working {
  History history{};
  CardCells card_cells{};
  MonthTable months{};
  std::string golfer_name;  // as shown: the name, then one blank
  bool changing_round = false;  // an existing round is being changed, not a new one entered
  bool slope_for_playing_handicap = false;  // the slope prompt serves the playing handicap, not the card
  // The round being entered. Its rating and slope are also the last ones entered, which U
  // reuses; the slope prompt reads its slope into it too.
  Round entered_round{};
  float course_handicap = 0;  // the course handicap last computed
  EffectiveDate effective_date{};
  int16_t chosen_slot = 0, chosen_number = 0;  // the round chosen for a change: slot, number shown
  int16_t rounds_recorded = 0;
  float handicap_index = 0;
  // The rounds typed and confirmed since the menu was entered and not stored yet, in the order
  // typed: a save places each in the twenty as the record then stands, and archives every one.
  std::vector<Round> typed;
};

// Start-up, then every screen in turn, until quit. Returns the exit status.
class Dispatcher {
 public:
  Dispatcher(Console& console, Files& files, Printer& printer)
      : c_(console), files_(files), record_(files), printer_(printer) {}

  int run();

  // What the golfer should read once the terminal is given back, for standard error: one line
  // for each backup the run kept (of a damaged file, or of the rounds an erase took away).
  std::string words_at_exit() const;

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
  enum class Save { kBatch, kChange, kErase, kAgain };
  State save(Save kind, State next);

  Console& c_;
  Files& files_;
  RecordFiles record_;
  Printer& printer_;
  Working w_;
  CardLines card_{};           // the card on the screen, as it would be printed
  bool notice_shown_ = false;  // the last save showed its failure notice
  Round changed_from_{};       // the round a change replaces, as it was
  std::string print_failure_;  // why the card last sent was not printed
};

}  // namespace velk
