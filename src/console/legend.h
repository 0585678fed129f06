#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velk {

// What follows a key a screen offers: the step it leads to. The screens' key tables say it, and
// the dispatcher does it, once for every screen.
enum class Next : std::int8_t {
  kMenu,  // the menu entry: the record read anew
  kQuit,
  kTerms,  // the golfing terms, page 1
  kTermsPage2,
  kTermsPage3,
  kNewRound,           // the entry fields of a new round
  kEnterAgain,         // the entry fields again, from a cleared screen
  kChangeARound,       // the scores list, to choose a round to change
  kChangeChosenRound,  // the entry fields under the chosen round
  kRecordRound,        // the round as entered, recorded
  kStoreBatch,         // the rounds recorded stored, then the scores list
  kEraseQuestion,
  kErase,  // every round erased, then the notice
  kScoresList,
  kHandicapInformation,
  kSlopeForCard,             // the course slope asked, for the handicap card
  kSlopeForPlayingHandicap,  // the course slope asked, for the playing handicap
  kPrintCard,
  kTryAgain,       // the save that failed, tried again
  kNameIsCorrect,  // the name prompt's own answers
  kRetypeName,
};

// A key a screen offers: its code, its name as the screen writes it, what it does as the screen
// says it, and what follows.
struct LegendKey {
  int16_t key;
  std::string_view name;
  std::string_view action;
  Next next;
};

// A bottom border that names the keys its screen accepts. The same table draws the legend, tells
// the key wait what to accept and says what each key leads to, so that none of the three can
// drift from the others.
struct Legend {
  int left;               // run of the frame character before the legend
  std::string_view lead;  // " PRESS: ", or nothing
  std::span<const LegendKey> keys;
  int right;  // run after it
};

// ╚, the runs and the legend's pieces, ╝: one whole row.
std::string legend_row(const Legend& legend);

}  // namespace velk
