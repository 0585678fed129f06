/*
 * Averages the leading differentials of a sorted history into the classic index and formats it for
 * display.
 */
#include "model/classic_index.h"

#include "base/format.h"

namespace velk {

// Three rounds give 1, seven give 7 and fourteen give 10.
int16_t rounds_used(int count) { return static_cast<int16_t>(count > 10 ? 10 : (count < 5 ? 1 : count)); }

IndexFigures handicap_index(const Slots& history, int16_t recorded) {
  IndexFigures f;
  f.used = rounds_used(recorded);
  float sum = 0;
  for (int k = 0; k < f.used; ++k) sum = history[k].differential + sum;
  const float mean = sum / static_cast<float>(f.used);
  f.average = mean;
  f.index = static_cast<float>(mean * 0.96);
  return f;
}

// An index of -1.25 shows as "+1.25".
std::string index_text(float index) { return index < 0 ? format("%+5.2f", -index) : format("%5.2f", index); }

}  // namespace velk
