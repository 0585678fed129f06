#include "model/card_cells.h"

#include "base/format.h"

namespace velk {
namespace {

// A spent row's score: no score a round can hold (a typed 999 is one), so it matches no cell.
constexpr int16_t kSpent = -1;

}  // namespace

void fill_card_cells(const Slots& history, CardCells& card_cells) {
  for (int n = 0; n < kSlots; ++n) card_cells[n] = CardCell{no_score(history[n]) ? int16_t{0} : history[n].score, ' '};
}

void mark_card(CardCells& card_cells, Slots& history) {
  for (CardCell& cell : card_cells)
    for (int best = 0; best < 10; ++best)
      if (history[best].score == cell.score && cell.mark != '*') {
        cell.mark = '*';
        history[best].score = kSpent;
      }
}

float course_handicap(int16_t slope, float index) {
  return static_cast<float>(static_cast<long double>(slope) * index / 113.0L);
}

std::string course_handicap_text(float handicap) {
  return handicap < 0 ? format("%+2.0f", -handicap) : format("%2.0f", handicap);
}

}  // namespace velk
