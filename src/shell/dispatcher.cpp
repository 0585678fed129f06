#include "shell/dispatcher.h"

#include <algorithm>
#include <stdexcept>

#include "console/keys.h"
#include "console/wait.h"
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
  w_ = Working{};
  w_.months = month_table();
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

void Dispatcher::take_effective_date() {
  w_.effective_date = effective_date(w_.history);
}

Dispatcher::State Dispatcher::choose(std::span<const LegendKey> offered, std::initializer_list<Choice> choices) {
  auto choice_of = [&](int16_t key) { return std::find_if(choices.begin(), choices.end(), [&](const Choice& ch) { return ch.key == key; }); };
  for (const LegendKey& k : offered)
    if (choice_of(k.key) == choices.end()) throw std::logic_error("a key the screen offers leads nowhere");
  if (choices.size() != offered.size()) throw std::logic_error("a choice for a key the screen does not offer");
  const int16_t key = wait_for(c_, offered);
  if (key == kEndOfInput) return State::kQuit;
  const Choice& ch = *choice_of(key);
  return ch.then ? (this->*ch.then)(ch.next) : ch.next;
}

Dispatcher::State Dispatcher::after_exit(Exit e, State done) {
  switch (e) {
    case Exit::kDone: return done;
    case Exit::kMenu: return State::kMenuEntry;
    case Exit::kTerms: return State::kTerms1;
    case Exit::kQuit: return State::kQuit;
  }
  return State::kQuit;
}

Dispatcher::State Dispatcher::save(Save kind, State next) {
  notice_shown_ = false;
  const bool erasing = kind == Save::kErase;
  for (;;) {
    Saved s;
    switch (kind) {
      case Save::kBatch: s = record_.save_typed(w_.typed); break;
      case Save::kChange: s = record_.save_change(w_.chosen_slot, changed_from_, w_.entered_round); break;
      case Save::kErase: s = record_.erase(); break;
      case Save::kAgain: s = record_.settle(); break;
    }
    if (s.written()) {
      // What was written is not written twice: trying again only finishes the save.
      w_.history = record_.twenty();
      take_effective_date();
      w_.typed.clear();
      kind = Save::kAgain;
    }
    if (s.stored()) return next;
    notice_shown_ = true;
    draw_store_failure(c_, erasing, s, record_.scores_on_disk());
    if (s.outcome == Saved::Outcome::kRefused)
      return choose(kStoreRefusedLegend.keys, {{kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});
    State chosen = choose(kStoreFailureLegend.keys, {{kF1, next}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});
    if (chosen != next) return chosen;
  }
}

Dispatcher::State Dispatcher::enter_change_mode(State next) {
  w_.changing_round = true;
  return next;
}

Dispatcher::State Dispatcher::erase(State next) { return save(Save::kErase, next); }

Dispatcher::State Dispatcher::record_round(State next) {
  if (w_.changing_round) changed_from_ = w_.history[static_cast<std::size_t>(w_.chosen_slot)];
  place_round(w_.history, w_.entered_round, w_.changing_round ? w_.chosen_slot : new_round_slot(w_.history));
  take_effective_date();
  if (!w_.changing_round) {
    w_.typed.push_back(w_.entered_round);
    return next;
  }
  w_.changing_round = false;
  return save(Save::kChange, State::kScoresList);
}

Dispatcher::State Dispatcher::store_batch(State next) { return save(Save::kBatch, next); }

Dispatcher::State Dispatcher::want_playing_handicap(State next) {
  w_.slope_for_playing_handicap = true;
  return next;
}

Dispatcher::State Dispatcher::change_chosen_round(State next) {
  // The entry fields begin under the chosen round's panel.
  c_.move_cursor(7, 0);
  return next;
}

Dispatcher::State Dispatcher::print_card(State next) {
  print_failure_ = printer_.print(printed_card(card_));
  return next;
}

Dispatcher::State Dispatcher::step(State s) {
  Round& round = w_.entered_round;
  switch (s) {
    case State::kMenuEntry:
      w_.history = record_.load();
      w_.typed.clear();
      // A first run makes the empty record; should another window have made it first, that
      // one is read.
      if (record_.scores_load().status == Files::Read::kMissing && record_.make_if_missing().written())
        w_.history = record_.twenty();
      take_effective_date();
      round.rating = w_.history[0].rating;
      round.slope = w_.history[0].slope;
      w_.changing_round = false;
      draw_menu(c_, w_.golfer_name);
      return State::kMenu;

    case State::kMenu:
      return choose(kMenuKeys, {{kF1, State::kTerms1},
                                {kF2, State::kNewRoundEntry},
                                {kF4, State::kScoresList, &Dispatcher::enter_change_mode},
                                {kF5, State::kEraseConfirmation},
                                {kF6, State::kScoresList},
                                {kAltQ, State::kQuit}});

    case State::kTerms1:
      draw_terms_page_1(c_);
      return choose(kTermsPage1Legend.keys, {{kF3, State::kMenuEntry}, {kPgDn, State::kTerms2}, {kAltQ, State::kQuit}});
    case State::kTerms2:
      draw_terms_page_2(c_);
      return choose(kTermsPage2Legend.keys,
                    {{kF3, State::kMenuEntry}, {kPgUp, State::kTerms1}, {kPgDn, State::kTerms3}, {kAltQ, State::kQuit}});
    case State::kTerms3:
      draw_terms_page_3(c_);
      return choose(kTermsPage3Legend.keys, {{kF3, State::kMenuEntry}, {kPgUp, State::kTerms2}, {kAltQ, State::kQuit}});

    case State::kEraseConfirmation:
      draw_erase_question(c_);
      return choose(kEraseLegend.keys,
                    {{kAltF10, State::kErasedNotice, &Dispatcher::erase}, {kF3, State::kMenuEntry}});
    case State::kErasedNotice:
      if (notice_shown_) draw_erase_question(c_);  // the failure notice stood where the question was
      draw_erased_notice(c_);
      return choose(kErasedLegend.keys, {{kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});

    case State::kNewRoundEntry:
      return after_exit(enter_round(c_, round, w_.changing_round, w_.history[0], true), State::kReview);
    case State::kChangedRoundEntry:
      return after_exit(enter_round(c_, round, w_.changing_round, w_.history[0], false), State::kReview);

    case State::kReview:
      round.differential = handicap_differential(round.score, round.rating, round.slope);
      draw_review(c_, w_.months, round, remarks_on(w_.history, round));
      return choose(kYesNoLegend.keys, {{kF1, State::kRecordAnother, &Dispatcher::record_round},
                                        {kF2, State::kNewRoundEntry},
                                        {kF3, State::kMenuEntry},
                                        {kAltQ, State::kQuit}});

    case State::kRecordAnother:
      draw_record_another(c_);
      return choose(kYesNoLegend.keys, {{kF1, State::kNewRoundEntry},
                                        {kF2, State::kScoresList, &Dispatcher::store_batch},
                                        {kF3, State::kMenuEntry},
                                        {kAltQ, State::kQuit}});

    case State::kScoresList:
      w_.rounds_recorded = count_rounds(w_.history);
      draw_scores_list(c_, w_.months, w_.history, w_.rounds_recorded, w_.changing_round);
      // Without rounds the display legend's keys act in either mode.
      if (w_.rounds_recorded == 0)
        return choose(kNoRoundsLegend.keys, {{kF1, State::kTerms1}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});
      return w_.changing_round ? State::kRoundNumber : State::kListKeys;

    case State::kRoundNumber: {
      const Exit e = ask_round_number(c_, w_.rounds_recorded, w_.chosen_number);
      if (e == Exit::kDone) w_.chosen_slot = slot_of_round(w_.history, w_.chosen_number);
      return after_exit(e, State::kChosenRound);
    }

    case State::kChosenRound:
      draw_round_to_change(c_, w_.months, w_.history[w_.chosen_slot], w_.chosen_number);
      return choose(kChosenRoundLegend.keys, {{kF3, State::kMenuEntry},
                                              {kF4, State::kChangedRoundEntry, &Dispatcher::change_chosen_round},
                                              {kAltQ, State::kQuit}});

    case State::kListKeys:
      return choose(kListLegend.keys, {{kF1, State::kTerms1},
                                       {kF3, State::kMenuEntry},
                                       {kF6, State::kHandicapInformation},
                                       {kAltQ, State::kQuit}});

    case State::kHandicapInformation: {
      fill_card_cells(w_.history, w_.card_cells);
      sort_by_differential(w_.history);
      const IndexFigures figures = handicap_index(w_.history, w_.rounds_recorded);
      w_.handicap_index = figures.index;
      draw_handicap_information(c_, w_.months, w_.history, figures, w_.rounds_recorded);
      w_.slope_for_playing_handicap = false;
      return choose(kHandicapInformationLegend.keys,
                    {{kF3, State::kMenuEntry},
                     {kF7, State::kSlopePrompt},
                     {kF8, State::kSlopePrompt, &Dispatcher::want_playing_handicap},
                     {kAltQ, State::kQuit}});
    }

    case State::kSlopePrompt:
      draw_slope_prompt(c_, w_.slope_for_playing_handicap);
      s = after_exit(ask_course_slope(c_, round.slope), w_.slope_for_playing_handicap ? State::kPlayingHandicap : State::kHandicapCard);
      if (s == State::kPlayingHandicap || s == State::kHandicapCard)
        w_.course_handicap = course_handicap(round.slope, w_.handicap_index);
      if (s == State::kHandicapCard) {
        mark_card(w_.card_cells, w_.history);
        print_failure_.clear();
      }
      return s;

    case State::kPlayingHandicap:
      draw_playing_handicap(c_, w_.course_handicap, round.slope);
      return choose(kPlayingHandicapLegend.keys,
                    {{kF1, State::kTerms1}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});

    case State::kHandicapCard: {
      const EffectiveDate& d = w_.effective_date;
      card_ = card_lines({w_.golfer_name, date_text(w_.months, d.month, d.day, d.year), w_.handicap_index, round.slope,
                          w_.course_handicap},
                         w_.card_cells);
      draw_card(c_, card_, print_failure_);
      return choose(kCardLegend.keys, {{kF3, State::kMenuEntry},
                                       {kF7, State::kHandicapCard, &Dispatcher::print_card},
                                       {kAltQ, State::kQuit}});
    }

    case State::kQuit:
      return State::kQuit;
  }
  return State::kQuit;
}

}  // namespace velk
