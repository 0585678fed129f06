// "scores" holding arbitrary bytes: loading never crashes, storing what was loaded writes twenty
// readable lines, and from then on a load and a store change nothing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "scratch.h"
#include "store/files.h"
#include "store/scores_file.h"

namespace {

using velk::Round;
using velk::Slots;
using velk::fuzz::fail;

// Joins the slots in order with nothing in between, so the result can be compared byte for byte
// with a whole file.
std::string stored(const Slots& h) {
  std::string s;
  for (const Round& slot : h) s += velk::stored_line(slot);
  return s;
}

// Leaves out the two floats: the first store rounds them, while these fields must come through
// exactly.
bool same_ints(const Round& a, const Round& b) {
  return a.date.year == b.date.year && a.date.month == b.date.month && a.date.day == b.date.day && a.score == b.score &&
         a.slope == b.slope;
}

// Bit for bit, so that -0.0 and 0.0 count as different.
bool same(const Round& a, const Round& b) {
  // Comparing bytes also lets a NaN match itself, which == would refuse.
  return same_ints(a, b) && std::memcmp(&a.rating, &b.rating, sizeof(float)) == 0 &&
         std::memcmp(&a.differential, &b.differential, sizeof(float)) == 0;
}

// Written with `decimals` decimals and read back: off by at most half the last decimal, plus the
// float's own rounding.
bool rounded_from(float before, float after, int decimals) {
  // With one decimal half is 0.05, so 71.26 stored as 71.3 passes, being 0.04 off.
  double half = 0.5 * std::pow(10.0, -decimals);
  // The slack grows with the value because a float's spacing does, about 1.2e-7 of it. A NaN on
  // either side makes the comparison false, so it counts as a change.
  return std::fabs(double(after) - double(before)) <= half + std::fabs(double(before)) * 1.2e-7 + 1e-30;
}

std::string at(int slot, const std::string& what) { return "slot " + std::to_string(slot) + ": " + what; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velk::fuzz::Scratch dir;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The directory outlives the run, and a scores.bak left by an earlier input would fail the
  // checks below.
  dir.clean();
  dir.put("scores", input);
  velk::Files files(dir.path());

  velk::ScoresFile first(files);
  const Slots loaded = first.load();
  // A missing file compares as different too, so this also catches a load that removes it.
  if (dir.get("scores") != input) fail("loading changed the file");
  if (velk::Stored s = first.save(loaded); !s.stored()) fail("storing failed: " + s.reason);
  const std::string once = *dir.get("scores");
  // No backup is accepted; one that exists must hold the input, not the rewritten text.
  if (auto bak = dir.get("scores.bak"); bak && *bak != input) fail("scores.bak is not the file as it stood");
  if (dir.has("scores.bak.1")) fail("one damaged file was kept twice");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().find(".tmp") != std::string::npos)
      fail(entry.path().filename().string() + " left behind");

  std::size_t lines = 0, from = 0;
  for (std::size_t nl; (nl = once.find('\n', from)) != std::string::npos; from = nl + 1, ++lines)
    if (nl - from > 49) fail("stored line " + std::to_string(lines) + " is longer than the loader reads");
  // After the loop, from stands just past the last newline, so bytes after it with no newline of
  // their own show up here.
  if (lines != velk::kSlots || from != once.size()) fail("storing did not write twenty whole lines");

  // Removed so that a backup found after the second store can only come from that load and store.
  // It is no error if there was none.
  std::filesystem::remove(dir.at("scores.bak"));
  velk::ScoresFile second(files);
  const Slots again = second.load();
  if (velk::Stored s = second.save(again); !s.stored()) fail("storing again failed: " + s.reason);
  if (dir.get("scores") != once) fail("a stored file, loaded and stored, changed");
  if (dir.has("scores.bak")) fail("a file the program stored was taken as damaged");

  velk::ScoresFile third(files);
  const Slots third_load = third.load();
  for (int n = 0; n < velk::kSlots; ++n) {
    const Round &a = loaded[n], &b = again[n];
    if (!same_ints(a, b)) fail(at(n, "an integer field changed on the round trip"));
    if (!rounded_from(a.rating, b.rating, 1)) fail(at(n, "the rating moved by more than its rounding"));
    if (!rounded_from(a.differential, b.differential, 2))
      fail(at(n, "the differential moved by more than its rounding"));
    // Both loads read the same bytes, so here even the floats get no tolerance.
    if (!same(b, third_load[n])) fail(at(n, "a second round trip changed the slot"));
  }
  if (stored(third_load) != once) fail("the history stored does not give back its file");
  return 0;
}
