/*
 * Runs the program as a state machine: step() handles one screen and returns the state to go to
 * next, until that is kQuit. Keys are turned into states by follow(), and the ends of field entry
 * by after_exit(). The screens share w_, so their order matters: the menu loads the history, the
 * handicap information ranks it and works out the index, and the slope prompt and card build on
 * both. Writes to the record go through save(), except for the empty record a first run makes in
 * enter_menu().
 */
#include "shell/dispatcher.h"

#include "console/keys.h"
#include "console/wait.h"
#include "entry/change.h"
#include "entry/erase.h"
#include "entry/review.h"
#include "entry/round_entry.h"
#include "handicap/course.h"
#include "handicap/handicap_information.h"
#include "handicap/scores_list.h"
#include "help/terms.h"
#include "model/classic_index.h"
#include "model/remarks.h"
#include "model/slots.h"
#include "shell/menu.h"
#include "shell/name_prompt.h"
#include "shell/store_failure.h"

namespace velk {

int Dispatcher::run() {
  w_ = Working{};
  w_.months = month_table();
  // Stays kQuit when no name is obtained, so the loop is skipped and the run ends with the closing
  // words and status 0.
  State s = State::kQuit;
  if (auto name = obtain_golfer_name(c_, files_)) {
    w_.golfer_name = *name;
    s = State::kMenuEntry;
  }
  while (s != State::kQuit) s = step(s);
  c_.clear();
  c_.write("END OF VELK\r\n");
  return 0;
}

std::string Dispatcher::words_at_exit() const { return record_.words_at_exit(); }

// The date is derived from the history, so this has to follow every place that loads or alters it.
void Dispatcher::take_effective_date() { w_.effective_date = effective_date(w_.history); }

// `done` is the state for a completed entry; the other ways out lead to the same place whichever
// field they were pressed in.
Dispatcher::State Dispatcher::after_exit(Exit e, State done) {
  switch (e) {
    case Exit::kDone: return done;
    case Exit::kMenu: return State::kMenuEntry;
    case Exit::kTerms: return State::kTerms1;
    case Exit::kQuit: return State::kQuit;
  }
  return State::kQuit;
}

// Besides naming the next state, some keys do work first: they set a mode in w_, save, or print. A
// key that saves may therefore end at the failure notice instead of its usual screen.
Dispatcher::State Dispatcher::follow(Next next) {
  switch (next) {
    case Next::kMenu: return State::kMenuEntry;
    case Next::kTerms: return State::kTerms1;
    case Next::kTermsPage2: return State::kTerms2;
    case Next::kTermsPage3: return State::kTerms3;
    case Next::kNewRound:
    // changing_round is left as it is, so a round typed again in the middle of a change is still
    // recorded as that change.
    case Next::kEnterAgain: return State::kNewRoundEntry;
    case Next::kChangeARound: w_.changing_round = true; return State::kScoresList;
    case Next::kChangeChosenRound: return State::kChangedRoundEntry;
    case Next::kRecordRound: return record_round();
    case Next::kStoreBatch: return save(Save::kBatch, State::kScoresList);
    case Next::kEraseQuestion: return State::kEraseConfirmation;
    case Next::kErase: return save(Save::kErase, State::kErasedNotice);
    case Next::kScoresList: return State::kScoresList;
    case Next::kHandicapInformation: return State::kHandicapInformation;
    case Next::kSlopeForCard:
    case Next::kSlopeForPlayingHandicap:
      w_.slope_for_playing_handicap = next == Next::kSlopeForPlayingHandicap;
      return State::kSlopePrompt;
    // Sends the lines show_card() last built, then goes back to the card, which is drawn again
    // with the reason if printing failed.
    case Next::kPrintCard: print_failure_ = printer_.print(printed_card(card_)); return State::kHandicapCard;
    // Repeats the save that failed, with the destination it had; `again` keeps what save()
    // remembers about the first attempt.
    case Next::kTryAgain: return save(pending_, after_save_, true);
    case Next::kQuit:
    case Next::kNameIsCorrect:
    case Next::kRetypeName: break;
  }
  return State::kQuit;
}

// Has three outcomes: stored in full, which leads to `next`; written but not finished; and not
// written. The last two both show the failure notice, but differ in what a retry does.
Dispatcher::State Dispatcher::save(Save kind, State next, bool again) {
  if (!again) {
    notice_shown_ = false;
    // Set on the first attempt only: by the time of a retry the kind may have become kAgain, which
    // no longer tells that an erase was under way.
    pending_erase_ = kind == Save::kErase;
  }
  Saved s;
  switch (kind) {
    case Save::kBatch: s = record_.save_typed(w_.typed); break;
    case Save::kChange: s = record_.save_change(w_.chosen_slot, changed_from_, w_.entered_round); break;
    case Save::kErase: s = record_.erase(); break;
    case Save::kAgain: s = record_.settle(); break;
  }
  // If nothing was written this stands, and a retry does the same save over with the typed rounds
  // still in place.
  pending_ = kind;
  if (s.written()) {
    // What was written is not written twice: trying again only finishes the save.
    w_.history = record_.twenty();
    take_effective_date();
    // These rounds are in the record now; left here, the next batch would store them a second
    // time.
    w_.typed.clear();
    pending_ = Save::kAgain;
  }
  if (s.stored()) return next;
  // Kept for the notice and for kTryAgain, which has no other way to know where the save was to
  // lead.
  after_save_ = next;
  failed_ = s;
  return State::kStoreFailure;
}

Dispatcher::State Dispatcher::show_store_failure() {
  notice_shown_ = true;
  draw_store_failure(c_, pending_erase_, failed_, record_.scores_on_disk());
  // Trying a refused change again would be refused again: only the menu, which reads the record
  // anew, and quitting are offered.
  return wait_and_follow(failed_.outcome == Saved::Outcome::kRefused ? kStoreRefusedLegend : kStoreFailureLegend);
}

Dispatcher::State Dispatcher::record_round() {
  // Taken before place_round() overwrites the slot; save_change() needs the old round as well as
  // the new one.
  if (w_.changing_round) changed_from_ = w_.history[static_cast<std::size_t>(w_.chosen_slot)];
  // A change goes back into its own slot, while a new round gets the slot new_round_slot() picks
  // from the present history.
  place_round(w_.history, w_.entered_round, w_.changing_round ? w_.chosen_slot : new_round_slot(w_.history));
  take_effective_date();
  if (!w_.changing_round) {
    // A new round is in the history on the screen but not in the files until the batch is stored;
    // a change, below, is saved at once.
    w_.typed.push_back(w_.entered_round);
    return State::kRecordAnother;
  }
  // Cleared before the save, so the scores list that follows opens for display and not to ask for
  // another round to change.
  w_.changing_round = false;
  return save(Save::kChange, State::kScoresList);
}

Dispatcher::State Dispatcher::enter_menu() {
  w_.history = record_.load();
  // The history has just been read afresh, so typed rounds that were not stored are given up here
  // with it.
  w_.typed.clear();
  // A first run makes the empty record; should another window have made it first, that one is
  // read.
  if (record_.scores_load().status == Files::Read::kMissing && record_.make_if_missing().written())
    w_.history = record_.twenty();
  take_effective_date();
  // Starts the entry off with the rating and slope of the round in slot 0, as if they had been the
  // last ones entered.
  w_.entered_round.rating = w_.history[0].rating;
  w_.entered_round.slope = w_.history[0].slope;
  // Drops a change that was left by way of the menu; otherwise the next new round would overwrite
  // the chosen slot.
  w_.changing_round = false;
  draw_menu(c_, w_.golfer_name);
  return State::kMenu;
}

Dispatcher::State Dispatcher::show_scores_list() {
  // Kept in w_ because the round prompt and the handicap figures use this count without taking it
  // again.
  w_.rounds_recorded = count_rounds(w_.history);
  draw_scores_list(c_, w_.months, w_.history, w_.rounds_recorded, w_.changing_round);
  // Without rounds the display legend's keys act in either mode.
  if (w_.rounds_recorded == 0) return wait_and_follow(kNoRoundsLegend);
  return w_.changing_round ? State::kRoundNumber : State::kListKeys;
}

Dispatcher::State Dispatcher::ask_round_to_change() {
  const Exit e = ask_round_number(c_, w_.rounds_recorded, w_.chosen_number);
  // The number shown is turned into a slot only after a completed entry; on another exit the
  // earlier slot stays.
  if (e == Exit::kDone) w_.chosen_slot = slot_of_round(w_.history, w_.chosen_number);
  return after_exit(e, State::kChosenRound);
}

Dispatcher::State Dispatcher::show_handicap_information() {
  // Filled from the history on each visit, since mark_card() later changes these cells.
  fill_card_cells(w_.history, w_.card_cells);
  // Ranked apart from the history itself, which stays in date order.
  ranked_ = w_.history;
  sort_by_differential(ranked_);
  // Works on the ranked copy, so the sort has to come first. The index is kept in w_ for the slope
  // prompt and the card.
  const IndexFigures figures = handicap_index(ranked_, w_.rounds_recorded);
  w_.handicap_index = figures.index;
  draw_handicap_information(c_, w_.months, ranked_, figures, w_.rounds_recorded);
  w_.slope_for_playing_handicap = false;
  return wait_and_follow(kHandicapInformationLegend);
}

// Serves two screens: slope_for_playing_handicap decides which heading is drawn and which state a
// completed entry leads to.
Dispatcher::State Dispatcher::ask_slope() {
  Round& round = w_.entered_round;
  draw_slope_prompt(c_, w_.slope_for_playing_handicap);
  const State s = after_exit(ask_course_slope(c_, round.slope),
                             w_.slope_for_playing_handicap ? State::kPlayingHandicap : State::kHandicapCard);
  // True only when the slope was entered; leaving for the menu, the terms or quitting computes
  // nothing.
  if (s == State::kPlayingHandicap || s == State::kHandicapCard)
    w_.course_handicap = course_handicap(round.slope, w_.handicap_index);
  if (s == State::kHandicapCard) {
    // Marking spends the rows it matches: it works on a copy of the ranking.
    Slots spent = ranked_;
    mark_card(w_.card_cells, spent);
    // An earlier printing failure must not show on the new card.
    print_failure_.clear();
  }
  return s;
}

// Keeps the lines in card_, so that what is printed is what the screen shows. It runs again after
// each print, and then shows print_failure_.
Dispatcher::State Dispatcher::show_card() {
  const Date& d = w_.effective_date;
  card_ = card_lines({w_.golfer_name, date_text(w_.months, d.month, d.day, d.year), w_.handicap_index,
                      w_.entered_round.slope, w_.course_handicap},
                     w_.card_cells);
  draw_card(c_, card_, print_failure_);
  return wait_and_follow(kCardLegend);
}

Dispatcher::State Dispatcher::step(State s) {
  Round& round = w_.entered_round;
  switch (s) {
    case State::kMenuEntry: return enter_menu();
    case State::kMenu: return follow(wait_for(c_, kMenuKeys));
    case State::kTerms1: return show(draw_terms_page_1, kTermsPage1Legend);
    case State::kTerms2: return show(draw_terms_page_2, kTermsPage2Legend);
    case State::kTerms3: return show(draw_terms_page_3, kTermsPage3Legend);
    case State::kEraseConfirmation: return show(draw_erase_question, kEraseLegend);
    case State::kErasedNotice:
      if (notice_shown_) draw_erase_question(c_);  // the failure notice stood where the question was
      draw_erased_notice(c_);
      return wait_and_follow(kErasedLegend);
    case State::kNewRoundEntry:
      return after_exit(enter_round(c_, round, w_.changing_round, w_.history[0], true), State::kReview);
    case State::kChangedRoundEntry:
      // The entry fields begin under the chosen round's panel.
      c_.move_cursor(7, 0);
      return after_exit(enter_round(c_, round, w_.changing_round, w_.history[0], false), State::kReview);
    case State::kReview:
      // Computed before the round goes to remarks_on() and draw_review(), and again each time the
      // round is typed anew, so it always fits the score, rating and slope shown.
      round.differential = handicap_differential(round.score, round.rating, round.slope);
      draw_review(c_, w_.months, round, remarks_on(w_.history, round));
      return wait_and_follow(kReviewLegend);
    case State::kRecordAnother: return show(draw_record_another, kRecordAnotherLegend);
    case State::kScoresList: return show_scores_list();
    case State::kRoundNumber: return ask_round_to_change();
    case State::kChosenRound:
      draw_round_to_change(c_, w_.months, w_.history[w_.chosen_slot], w_.chosen_number);
      return wait_and_follow(kChosenRoundLegend);
    case State::kListKeys: return wait_and_follow(kListLegend);
    case State::kHandicapInformation: return show_handicap_information();
    case State::kSlopePrompt: return ask_slope();
    case State::kPlayingHandicap:
      draw_playing_handicap(c_, w_.course_handicap, round.slope);
      return wait_and_follow(kPlayingHandicapLegend);
    case State::kHandicapCard: return show_card();
    case State::kStoreFailure: return show_store_failure();
    // run() stops before passing this state in; the case only completes the switch.
    case State::kQuit: break;
  }
  return State::kQuit;
}

}  // namespace velk
