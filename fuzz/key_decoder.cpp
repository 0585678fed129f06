// What a terminal sends, in any split and at any pace, with the Escape wait's clock in the
// input's hands: the decoder never crashes, gives only whole keys, keeps its deadline, and
// whatever it was left in, one more Escape wait brings it back to its ground state.
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "console/keys.h"
#include "scratch.h"

using velk::KeyDecoder;
using velk::fuzz::fail;

namespace {

const std::set<std::uint8_t>& extended_keys() {
  static const std::set<std::uint8_t> keys = [] {
    std::set<std::uint8_t> s;
    for (int16_t k : {velk::kAltQ, velk::kPgUp, velk::kPgDn, velk::kAltF10}) s.insert(velk::scan_code(k));
    for (int k = velk::kF1; k <= velk::kF10; ++k) s.insert(velk::scan_code(static_cast<int16_t>(k)));
    return s;
  }();
  return keys;
}

// Takes every byte decoded so far: an extended key is 0 and one of the system's scan codes.
void drain(KeyDecoder& d) {
  while (auto b = d.next()) {
    if (*b != 0) continue;
    auto scan = d.next();
    if (!scan) fail("an extended key's 0 without its scan code");
    if (!extended_keys().count(*scan)) fail("an extended key the system does not have: " + std::to_string(*scan));
  }
  while (auto r = d.mode_report())
    if (r->mode < 0 || r->value < 0) fail("a mode report with a negative number");
  d.take_device_attributes();
}

void check_deadline(const KeyDecoder& d, KeyDecoder::Time last) {
  if (auto at = d.deadline(); at && *at != last + KeyDecoder::kEscapeWait)
    fail("the deadline is not one Escape wait after the last byte");
}

}  // namespace

// The first byte chooses the character set (odd: one byte a character); then each chunk is a
// header and its bytes: the header's low five bits are how many bytes follow, its top three how
// far the clock moves before them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder d;
  if (size == 0) return 0;
  if (data[0] & 1) {
    std::array<char32_t, 128> latin1{};
    for (int k = 0; k < 128; ++k) latin1[k] = static_cast<char32_t>(0x80 + k);
    d.use_single_bytes(latin1);
  }
  using std::chrono::milliseconds;
  const milliseconds wait = KeyDecoder::kEscapeWait;
  const milliseconds steps[8] = {
      milliseconds(0),        milliseconds(1), milliseconds(10), wait - milliseconds(1), wait,
      wait + milliseconds(1), milliseconds(0), milliseconds(0)};
  KeyDecoder::Time now{std::chrono::seconds(1)};
  KeyDecoder::Time last = now;
  std::size_t k = 1;
  while (k < size) {
    const std::uint8_t header = data[k++];
    now += steps[header >> 5];
    if ((header >> 5) == 6) {
      d.tick(now);
      if (now - last >= wait && d.deadline()) fail("a tick at the deadline left something unfinished");
    } else if ((header >> 5) == 7) {
      d.reset();
      if (d.deadline()) fail("a reset left something unfinished");
    }
    const std::size_t n = std::min<std::size_t>(header & 0x1F, size - k);
    if (n > 0) {
      if (n == 1)
        d.feed(data[k], now);
      else
        d.feed(std::string_view(reinterpret_cast<const char*>(data + k), n), now);
      last = now;
      k += n;
    }
    check_deadline(d, last);
    drain(d);
  }
  // One more Escape wait: nothing is left unfinished, and the next key is typed as itself.
  if (auto at = d.deadline()) {
    d.tick(*at);
    if (d.deadline()) fail("an Escape wait did not resolve what was left");
    now = *at;
  }
  drain(d);
  d.feed('z', now);
  auto z = d.next();
  if (!z || *z != 'z' || d.next()) fail("after the wait a typed z is not just z");
  return 0;
}
