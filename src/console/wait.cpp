/*
 * Both overloads share one blocking loop and differ only in how an accepted entry yields its key
 * code. End of input is tested first, so it always gets out.
 */
#include "console/wait.h"

#include "console/keys.h"

namespace velk {

namespace {

template <class Keys, class KeyOf>
int16_t wait_until(Console& c, const Keys& accepted, KeyOf key_of) {
  for (;;) {
    int16_t k = c.get_key();
    if (k == kEndOfInput) return k;
    for (const auto& a : accepted)
      if (key_of(a) == k) return k;
  }
}

}  // namespace

int16_t wait_for(Console& c, std::initializer_list<int16_t> accepted) {
  return wait_until(c, accepted, [](int16_t k) { return k; });
}

Next wait_for(Console& c, std::span<const LegendKey> accepted) {
  const int16_t key = wait_until(c, accepted, [](const LegendKey& k) { return k.key; });
  for (const LegendKey& k : accepted)
    if (k.key == key) return k.next;
  // Reached when input ended, since another returned key matches an entry above.
  return Next::kQuit;
}

}  // namespace velk
