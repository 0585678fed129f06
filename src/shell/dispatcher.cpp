/*
 * Runs the program as a state machine. run() gets the golfer's name and then calls step() until a
 * state returns kQuit. Most states draw a screen and hand its keys to choose(), which returns the
 * next state, directly or through an action that may pick another. The screens share their data in
 * w_, and the menu entry refills its history from the file, so whatever was changed only in memory
 * is dropped there. Saving goes through save(), which stays on its failure notice until the save
 * succeeds or the golfer leaves.
 */
#include "shell/dispatcher.h"

#include <algorithm>
#include <stdexcept>

#include "console/keys.h"
#include "entry/change.h"
#include "entry/erase.h"
#include "entry/fields.h"
#include "entry/review.h"
#include "handicap/course.h"
#include "handicap/index.h"
#include "handicap/scores_list.h"
#include "help/terms.h"
#include "model/history.h"
#include "model/index.h"
#include "model/remarks.h"
#include "shell/menu.h"
#include "shell/name_prompt.h"
#include "shell/store_failure.h"

namespace velk {

int Dispatcher::run() {
  // The reset comes before the month table and the name are filled in, since it would wipe both.
  w_ = Working{};
  w_.mon = month_table();
  State s = State::kQuit;
  // Without a name s stays kQuit, so the loop does not run, but the closing line is still written
  // and the status is still 0.
  if (auto name = get_name(c_, files_)) {
    w_.gname = name->gname;
    s = State::kMenuEntry;
  }
  while (s != State::kQuit) s = step(s);
  c_.clear();
  c_.write("END OF VELK\r\n");
  return 0;
}

void Dispatcher::take_effective_date() {
  const EffectiveDate d = effective_date(w_.rec);
  w_.hyr = d.yr;
  w_.hmn = d.mn;
  w_.hda = d.da;
}

Dispatcher::State Dispatcher::choose(std::span<const LegendKey> offered, std::initializer_list<Choice> choices) {
  auto choice_of = [&](int16_t key) { return std::find_if(choices.begin(), choices.end(), [&](const Choice& ch) { return ch.key == key; }); };
  // A mismatch throws as soon as the screen is reached, before a key is read. With distinct
  // offered keys the two checks prove a one-to-one match: each offered key has a choice, and equal
  // counts leave no room for an extra or doubled one.
  for (const LegendKey& k : offered)
    if (choice_of(k.key) == choices.end()) throw std::logic_error("a key the screen offers leads nowhere");
  if (choices.size() != offered.size()) throw std::logic_error("a choice for a key the screen does not offer");
  for (;;) {
    const int16_t key = c_.get_key();
    if (key == kEndOfInput) return State::kQuit;
    // Other keys are ignored without a redraw. This test also guarantees that choice_of finds an
    // entry below, so its result can be dereferenced.
    if (std::none_of(offered.begin(), offered.end(), [&](const LegendKey& k) { return k.key == key; })) continue;
    const Choice& ch = *choice_of(key);
    // The action's return value wins over ch.next. F1 on the review passes kRecordAnother to
    // record_round, which returns it for a new round but goes to the scores list after a change.
    return ch.then ? (this->*ch.then)(ch.next) : ch.next;
  }
}

// Only kDone uses `done`; the other exits lead to the same place from whichever prompt they come.
Dispatcher::State Dispatcher::after_exit(Exit e, State done) {
  switch (e) {
    case Exit::kDone: return done;
    case Exit::kMenu: return State::kMenuEntry;
    case Exit::kTerms: return State::kTerms1;
    case Exit::kQuit: return State::kQuit;
  }
  return State::kQuit;
}

Dispatcher::State Dispatcher::save(bool empty, State next) {
  // Cleared on each save, so that kErasedNotice redraws the erase screen only when this save's
  // notice has overwritten it.
  notice_shown_ = false;
  for (;;) {
    const Stored s = empty ? scores_.save_empty() : scores_.save(w_.rec);
    if (s.stored()) return next;
    notice_shown_ = true;
    draw_store_failure(c_, empty, s);
    if (s.outcome == Stored::Outcome::kChangedByAnother)
      return choose(kStoreRefusedLegend.keys, {{kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});
    // Here `next` stands for F1, try again, and sends the loop round once more. That works only
    // while `next` is neither kMenuEntry nor kQuit, or those keys would retry too; the callers
    // pass kErasedNotice or kScoresList.
    State chosen = choose(kStoreFailureLegend.keys, {{kF1, next}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});
    if (chosen != next) return chosen;
  }
}

Dispatcher::State Dispatcher::enter_change_mode(State next) {
  w_.swc = 1;
  return next;
}

// w_.rec keeps its rounds. The erased notice leads only to the menu entry, which loads the file
// again, or to quitting.
Dispatcher::State Dispatcher::erase(State next) { return save(true, next); }

Dispatcher::State Dispatcher::record_round(State next) {
  // A change goes back into slot r, a new round into the slot new_round_slot picks. This must read
  // swc before it is cleared below.
  place_round(w_.rec, w_.round, w_.swc ? w_.r : new_round_slot(w_.rec));
  take_effective_date();
  // New rounds stay in memory until store_batch saves them all at once; leaving for the menu
  // before that drops them. A change is saved immediately.
  if (w_.swc == 0) return next;
  // Cleared before the save, so that the scores list that follows opens for display instead of
  // asking for another round number.
  w_.swc = 0;
  return save(false, State::kScoresList);
}

Dispatcher::State Dispatcher::store_batch(State next) { return save(false, next); }

Dispatcher::State Dispatcher::want_playing_handicap(State next) {
  w_.swp = 1;
  return next;
}

Dispatcher::State Dispatcher::change_chosen_round(State next) {
  // The entry fields begin under the chosen round's panel.
  c_.locate_c(7, 0);
  return next;
}

Dispatcher::State Dispatcher::print_card(State next) {
  // The choice leads back to kHandicapCard, which draws the card again with this result.
  print_failure_ = printer_.print(printed_card(card_));
  return next;
}

Dispatcher::State Dispatcher::step(State s) {
  // A reference into w_, so what one screen enters is still there for the next.
  sdata& round = w_.round;
  switch (s) {
    case State::kMenuEntry:
      w_.rec = scores_.load();
      take_effective_date();
      // The rating and slope in slot 0 become the starting values for the next entry.
      round.arating = w_.rec[0].arating;
      round.aslope = w_.rec[0].aslope;
      w_.swc = 0;
      hmenu(c_, w_.gname);
      return State::kMenu;

    case State::kMenu:
      return choose(kMenuKeys, {{kF1, State::kTerms1},
                                {kF2, State::kNewRoundEntry},
                                {kF4, State::kScoresList, &Dispatcher::enter_change_mode},
                                {kF5, State::kEraseConfirmation},
                                {kF6, State::kScoresList},
                                {kAltQ, State::kQuit}});

    case State::kTerms1:
      gterm1(c_);
      return choose(kTerms1Legend.keys, {{kF3, State::kMenuEntry}, {kPgDn, State::kTerms2}, {kAltQ, State::kQuit}});
    case State::kTerms2:
      gterm2(c_);
      return choose(kTerms2Legend.keys,
                    {{kF3, State::kMenuEntry}, {kPgUp, State::kTerms1}, {kPgDn, State::kTerms3}, {kAltQ, State::kQuit}});
    case State::kTerms3:
      gterm3(c_);
      return choose(kTerms3Legend.keys, {{kF3, State::kMenuEntry}, {kPgUp, State::kTerms2}, {kAltQ, State::kQuit}});

    case State::kEraseConfirmation:
      edata(c_);
      return choose(kEraseLegend.keys,
                    {{kAltF10, State::kErasedNotice, &Dispatcher::erase}, {kF3, State::kMenuEntry}});
    case State::kErasedNotice:
      if (notice_shown_) edata(c_);  // the failure notice stood where the question was
      edata1(c_);
      return choose(kErasedLegend.keys, {{kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});

    case State::kNewRoundEntry:
      return after_exit(enter_round(c_, round, w_.swc, w_.rec[0], true), State::kReview);
    case State::kChangedRoundEntry:
      return after_exit(enter_round(c_, round, w_.swc, w_.rec[0], false), State::kReview);

    case State::kReview:
      // Worked out on each visit, after the net score, rating and slope are settled, so that
      // record_round stores a differential that matches them.
      round.ahdiff = differential(round.anet, round.arating, round.aslope);
      draw_review(c_, w_.mon, round, remarks_on(w_.rec, round));
      // F2 goes to the new-round screen even for a change. It leaves swc and r alone, so the
      // retyped round still replaces the chosen one.
      return choose(kYesNoLegend.keys, {{kF1, State::kRecordAnother, &Dispatcher::record_round},
                                        {kF2, State::kNewRoundEntry},
                                        {kF3, State::kMenuEntry},
                                        {kAltQ, State::kQuit}});

    case State::kRecordAnother:
      head2(c_);
      return choose(kYesNoLegend.keys, {{kF1, State::kNewRoundEntry},
                                        {kF2, State::kScoresList, &Dispatcher::store_batch},
                                        {kF3, State::kMenuEntry},
                                        {kAltQ, State::kQuit}});

    case State::kScoresList:
      w_.i = count_rounds(w_.rec);
      draw_scores_list(c_, w_.mon, w_.rec, w_.i, w_.swc);
      // Without rounds the display legend's keys act in either mode.
      if (w_.i == 0)
        return choose(kNoRoundsLegend.keys, {{kF1, State::kTerms1}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});
      // The list is already drawn; these two states only differ in what they ask under it.
      return w_.swc ? State::kRoundNumber : State::kListKeys;

    case State::kRoundNumber: {
      const Exit e = ask_round_number(c_, w_.i, w_.rr);
      // rr is the number the golfer sees and r its slot in w_.rec. The slot is looked up only when
      // a number was actually given.
      if (e == Exit::kDone) w_.r = slot_of_round(w_.rec, w_.rr);
      return after_exit(e, State::kChosenRound);
    }

    case State::kChosenRound:
      draw_round_to_change(c_, w_.mon, w_.rec[w_.r], w_.rr);
      return choose(kChosenRoundLegend.keys, {{kF3, State::kMenuEntry},
                                              {kF4, State::kChangedRoundEntry, &Dispatcher::change_chosen_round},
                                              {kAltQ, State::kQuit}});

    case State::kListKeys:
      return choose(kListLegend.keys, {{kF1, State::kTerms1},
                                       {kF3, State::kMenuEntry},
                                       {kF6, State::kHandicapInformation},
                                       {kAltQ, State::kQuit}});

    case State::kHandicapInformation: {
      // The cells are filled before the sort, while the rounds are still in their stored order.
      // The sort rearranges w_.rec itself, and each way back to the scores list passes the menu
      // entry, which reloads it.
      fill_card_cells(w_.rec, w_.prec);
      sort_by_differential(w_.rec);
      // w_.i was counted by the scores list and is above 0 here, because an empty list does not
      // offer F6.
      const IndexFigures figures = handicap_index(w_.rec, w_.i);
      w_.shdiff = figures.index;
      draw_handicap_information(c_, w_.mon, w_.rec, figures, w_.i);
      // Reset on each visit, so F7 means the card unless F8 sets it again.
      w_.swp = 0;
      return choose(kHandicapInformationLegend.keys,
                    {{kF3, State::kMenuEntry},
                     {kF7, State::kSlopePrompt},
                     {kF8, State::kSlopePrompt, &Dispatcher::want_playing_handicap},
                     {kAltQ, State::kQuit}});
    }

    case State::kSlopePrompt:
      hanslo(c_, w_.swp);
      // The prompt may also end in the menu, the terms or quitting; the handicap is then not
      // computed.
      s = after_exit(ask_course_slope(c_, round.aslope), w_.swp ? State::kPlayingHandicap : State::kHandicapCard);
      if (s == State::kPlayingHandicap || s == State::kHandicapCard)
        w_.handicap = course_handicap(round.aslope, w_.shdiff);
      if (s == State::kHandicapCard) {
        mark_card(w_.prec, w_.rec);
        // Cleared here and not in kHandicapCard, because that state is entered again after each
        // print and must still show why the print failed.
        print_failure_.clear();
      }
      return s;

    case State::kPlayingHandicap:
      dhand(c_, w_.handicap, round.aslope);
      return choose(kPlayingHandicapLegend.keys,
                    {{kF1, State::kTerms1}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});

    case State::kHandicapCard:
      // Kept in a member so that F7 prints the very lines on the screen.
      card_ = card_lines({w_.gname, date_text(w_.mon, w_.hmn, w_.hda, w_.hyr), w_.shdiff, round.aslope, w_.handicap},
                         w_.prec);
      draw_card(c_, card_, print_failure_);
      return choose(kCardLegend.keys, {{kF3, State::kMenuEntry},
                                       {kF7, State::kHandicapCard, &Dispatcher::print_card},
                                       {kAltQ, State::kQuit}});

    case State::kQuit:
      return State::kQuit;
  }
  return State::kQuit;
}

}  // namespace velk
