#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/field.h"
#include "console/legend.h"
#include "console/months.h"
#include "console/printer.h"
#include "console/wait.h"
#include "handicap/card_screen.h"
#include "model/card_cells.h"
#include "model/round.h"
#include "model/slots.h"
#include "store/files.h"
#include "store/record_files.h"

namespace velk {

// The whole working state of a run. Every number starts at 0.
struct Working {
  Slots history{};
  CardCells card_cells{};
  MonthTable months{};
  std::string golfer_name;                  // as shown: the name, then one blank
  bool changing_round = false;              // an existing round is being changed, not a new one entered
  bool slope_for_playing_handicap = false;  // the slope prompt serves the playing handicap, not the card
  // The round being entered. Its rating and slope are also the last ones entered, which U
  // reuses; the slope prompt reads its slope into it too.
  Round entered_round{};
  float course_handicap = 0;  // the course handicap last computed
  Date effective_date{};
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
  // The screens, as the table of screens and keys has them; each waits for keys or reads fields.
  enum class State {
    kMenuEntry,
    kMenu,
    kTerms1,
    kTerms2,
    kTerms3,
    kEraseConfirmation,
    kErasedNotice,
    kNewRoundEntry,
    kChangedRoundEntry,
    kReview,
    kRecordAnother,
    kScoresList,
    kRoundNumber,
    kChosenRound,
    kListKeys,
    kHandicapInformation,
    kSlopePrompt,
    kPlayingHandicap,
    kHandicapCard,
    kStoreFailure,
    kQuit,
  };

  State step(State s);
  // What follows a key a screen offered, done: the screens' tables say which, this says how.
  State follow(Next next);
  // Waits for one of the legend's keys and follows it; end of input quits.
  State wait_and_follow(const Legend& legend) { return follow(wait_for(c_, legend.keys)); }
  // A screen that only shows its rows: drawn, then its legend's keys waited for.
  State show(void (*draw)(Console&), const Legend& legend) {
    draw(c_);
    return wait_and_follow(legend);
  }
  State after_exit(Exit e, State done);
  void take_effective_date();

  // The screens that do more than draw a screen and wait.
  State enter_menu();
  State show_scores_list();
  State ask_round_to_change();
  State show_handicap_information();
  State ask_slope();
  State show_card();
  State show_store_failure();
  State record_round();

  // Stores the rounds typed, the round changed, or the erase; or, after a save that wrote part
  // of its files, what the record still needs. `next` once stored; otherwise the notice of the
  // failure, whose F1 tries again (`again`).
  enum class Save { kBatch, kChange, kErase, kAgain };
  State save(Save kind, State next, bool again = false);

  Console& c_;
  Files& files_;
  RecordFiles record_;
  Printer& printer_;
  Working w_;
  CardLines card_{};           // the card on the screen, as it would be printed
  Slots ranked_{};             // the history by differential, as the handicap screens show it
  bool notice_shown_ = false;  // the last save showed its failure notice
  Round changed_from_{};       // the round a change replaces, as it was
  // The save that failed, as the notice says and F1 tries again: its kind, the step it leads to
  // once stored, and how it ended.
  Save pending_ = Save::kAgain;
  bool pending_erase_ = false;
  State after_save_ = State::kMenuEntry;
  Saved failed_;
  std::string print_failure_;  // why the card last sent was not printed
};

}  // namespace velk
