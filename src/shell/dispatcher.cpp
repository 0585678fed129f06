#include "shell/dispatcher.h"

#include <utility>

#include "console/frame.h"
#include "console/keys.h"
#include "console/wait.h"
#include "entry/change.h"
#include "entry/erase.h"
#include "entry/fields.h"
#include "entry/review.h"
#include "handicap/card.h"
#include "handicap/course.h"
#include "handicap/index.h"
#include "handicap/scores_list.h"
#include "help/terms.h"
#include "model/card.h"
#include "model/history.h"
#include "model/index.h"
#include "shell/menu.h"
#include "shell/store_failure.h"
#include "store/golfer_name.h"

namespace velk {

int Dispatcher::run() {
  w_ = Working{};
  w_.mon = month_table();
  State s = State::kQuit;
  if (auto name = get_name(c_, files_)) {
    w_.gname = name->gname;
    w_.nlen = name->nlen;
    s = State::kMenuEntry;
  }
  while (s != State::kQuit) s = step(s);
  c_.clear();
  c_.write("END OF VELK\r\n");
  return 0;
}

void Dispatcher::take_effective_date() {
  w_.hyr = w_.rec[0].ayr;
  w_.hmn = w_.rec[0].amn;
  w_.hda = w_.rec[0].ada;
}

Dispatcher::State Dispatcher::choose(std::initializer_list<Choice> choices) {
  for (;;) {
    w_.key = c_.get_key();
    if (w_.key == kEndOfInput) return State::kQuit;
    for (const Choice& ch : choices)
      if (ch.key == w_.key) return ch.next;
  }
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

Dispatcher::State Dispatcher::save(bool empty, State next) {
  notice_shown_ = false;
  for (;;) {
    std::string error = empty ? scores_.store_empty() : scores_.store(w_.rec);
    if (error.empty()) return next;
    notice_shown_ = true;
    draw_store_failure(c_, empty, error);
    State s = choose({{kF1, next}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});
    if (s != next) return s;
  }
}

Dispatcher::State Dispatcher::step(State s) {
  Round& round = w_.round;
  switch (s) {
    case State::kMenuEntry:
      w_.rec = scores_.load();
      take_effective_date();
      round.rating = w_.rec[0].arating;
      round.slope = w_.rec[0].aslope;
      w_.swc = 0;
      hmenu(c_, w_.gname);
      return State::kMenu;

    case State::kMenu:
      s = choose({{kF1, State::kTerms1},
                  {kF2, State::kNewRoundEntry},
                  {kF4, State::kScoresList},
                  {kF5, State::kEraseConfirmation},
                  {kF6, State::kScoresList},
                  {kAltQ, State::kQuit}});
      if (w_.key == kF4) w_.swc = 1;
      return s;

    case State::kTerms1:
      gterm1(c_);
      return choose({{kF3, State::kMenuEntry}, {kPgDn, State::kTerms2}, {kAltQ, State::kQuit}});
    case State::kTerms2:
      gterm2(c_);
      return choose(
          {{kF3, State::kMenuEntry}, {kPgUp, State::kTerms1}, {kPgDn, State::kTerms3}, {kAltQ, State::kQuit}});
    case State::kTerms3:
      gterm3(c_);
      return choose({{kF3, State::kMenuEntry}, {kPgUp, State::kTerms2}, {kAltQ, State::kQuit}});

    case State::kEraseConfirmation:
      edata(c_);
      s = choose({{kAltF10, State::kErasedNotice}, {kF3, State::kMenuEntry}});
      return s == State::kErasedNotice ? save(true, s) : s;
    case State::kErasedNotice:
      if (notice_shown_) edata(c_);  // the failure notice stood where the question was
      edata1(c_);
      return choose({{kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});

    case State::kNewRoundEntry:
      return after_exit(enter_round(c_, round, w_.swc, w_.rec[0], true), State::kReview);
    case State::kChangedRoundEntry:
      return after_exit(enter_round(c_, round, w_.swc, w_.rec[0], false), State::kReview);

    case State::kReview:
      w_.hdiff = differential(round.net, round.rating, round.slope);
      draw_review(c_, w_.mon, round, w_.hdiff, w_.rec);
      s = choose({{kF1, State::kRecordAnother},
                  {kF2, State::kNewRoundEntry},
                  {kF3, State::kMenuEntry},
                  {kAltQ, State::kQuit}});
      if (w_.key != kF1) return s;
      place_round(w_.rec, sdata{round.yr, round.mn, round.da, round.net, round.rating, round.slope, w_.hdiff},
                  w_.swc ? w_.r : kSlots - 1);
      take_effective_date();
      if (w_.swc == 0) return State::kRecordAnother;
      w_.swc = 0;
      return save(false, State::kScoresList);

    case State::kRecordAnother:
      head2(c_);
      s = choose({{kF1, State::kNewRoundEntry},
                  {kF2, State::kScoresList},
                  {kF3, State::kMenuEntry},
                  {kAltQ, State::kQuit}});
      return w_.key == kF2 ? save(false, s) : s;

    case State::kScoresList:
      w_.i = draw_scores_list(c_, w_.mon, w_.rec, w_.swc);
      if (w_.i == 0) return choose({{kF1, State::kTerms1}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});
      return w_.swc ? State::kRoundNumber : State::kListKeys;

    case State::kRoundNumber:
      switch (ask_round_number(c_, w_.i, w_.rr)) {
        case RoundNumber::kChosen: w_.r = slot_of_round(w_.rec, w_.rr); return State::kChosenRound;
        case RoundNumber::kMenu: return State::kMenuEntry;
        case RoundNumber::kEnd: return State::kQuit;
      }
      return State::kQuit;

    case State::kChosenRound:
      draw_round_to_change(c_, w_.mon, w_.rec[w_.r], w_.rr);
      s = choose({{kF3, State::kMenuEntry}, {kF4, State::kChangedRoundEntry}, {kAltQ, State::kQuit}});
      if (w_.key == kF4) c_.locate_c(7, 0);
      return s;

    case State::kListKeys:
      return choose({{kF1, State::kTerms1},
                     {kF3, State::kMenuEntry},
                     {kF6, State::kHandicapInformation},
                     {kAltQ, State::kQuit}});

    case State::kHandicapInformation:
      fill_card_cells(w_.rec, w_.prec);
      sort_by_differential(w_.rec);
      w_.shdiff = draw_handicap_information(c_, w_.mon, w_.rec, w_.i);
      w_.swp = 0;
      s = choose({{kF3, State::kMenuEntry},
                  {kF7, State::kSlopePrompt},
                  {kF8, State::kSlopePrompt},
                  {kAltQ, State::kQuit}});
      if (w_.key == kF8) w_.swp = 1;
      return s;

    case State::kSlopePrompt:
      hanslo(c_, w_.swp);
      s = after_exit(ask_course_slope(c_, round.slope), w_.swp ? State::kPlayingHandicap : State::kHandicapCard);
      if (s == State::kPlayingHandicap || s == State::kHandicapCard)
        w_.handicap = course_handicap(round.slope, w_.shdiff);
      if (s == State::kHandicapCard) {
        mark_card(w_.prec, w_.rec);
        print_failure_.clear();
      }
      return s;

    case State::kPlayingHandicap:
      dhand(c_, w_.handicap, round.slope);
      return choose({{kF1, State::kTerms1}, {kF3, State::kMenuEntry}, {kAltQ, State::kQuit}});

    case State::kHandicapCard: {
      const CardLines lines =
          card_lines({w_.gname, date_text(w_.mon, w_.hmn, w_.hda, w_.hyr), w_.shdiff, round.slope, w_.handicap},
                     w_.prec);
      draw_card(c_, lines);
      if (!print_failure_.empty()) {
        // One row under the frame, short of the last cell so that nothing scrolls.
        std::string notice = " THE CARD WAS NOT PRINTED: " + print_failure_;
        if (notice.size() > kCols - 1) notice = notice.substr(0, kCols - 4) + "...";
        c_.write(notice);
      }
      s = choose({{kF3, State::kMenuEntry}, {kF7, State::kHandicapCard}, {kAltQ, State::kQuit}});
      if (w_.key == kF7) print_failure_ = printer_.print(printed_card(lines));
      return s;
    }

    case State::kQuit:
      return State::kQuit;
  }
  return State::kQuit;
}

}  // namespace velk
