#include "model/card.h"

#include "base/format.h"

namespace velk {
namespace {

// A spent row's score: no score a round can hold (a typed 999 is one), so it matches no cell.
constexpr int16_t kSpent = -1;

}  // namespace

void fill_card_cells(const History& rec, CardCells& prec) {
  for (int n = 0; n < kSlots; ++n) prec[n] = psdata{no_score(rec[n]) ? int16_t{0} : rec[n].anet, ' '};
}

void mark_card(CardCells& prec, History& rec) {
  for (psdata& cell : prec)
    for (int y = 0; y < 10; ++y)
      if (rec[y].anet == cell.pnet && cell.paster != '*') {
        cell.paster = '*';
        rec[y].anet = kSpent;
      }
}

float course_handicap(int16_t slope, float index) {
  return static_cast<float>(static_cast<long double>(slope) * index / 113.0L);
}

std::string course_handicap_text(float handicap) {
  return handicap < 0 ? format("%+2.0f", -handicap) : format("%2.0f", handicap);
}

}  // namespace velk
