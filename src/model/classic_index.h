#pragma once

#include <cstdint>
#include <string>

#include "model/round.h"

namespace velk {

// How many of `count` rounds the index uses: 1 below five, all of five to ten, ten above.
int16_t rounds_used(int count);

struct IndexFigures {
  int16_t used = 0;   // N: the rounds averaged, slots 0 to N - 1 of the sorted history
  float average = 0;  // their mean differential, summed in float
  float index = 0;    // the mean times 0.96
};

// The handicap index of a history sorted by differential that holds `recorded` rounds (at
// least one). The sum is rounded to float after every addition, the mean once, the product
// with the double 0.96 once.
IndexFigures handicap_index(const Slots& sorted_by_differential, int16_t recorded);

// The index as shown: "%5.2f", a negative index as a plus handicap ("%+5.2f" of its magnitude).
std::string index_text(float index);

}  // namespace velk
