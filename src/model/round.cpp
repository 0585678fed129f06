#include "model/round.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace velk {

int rating_tenths(float rating) {
  // As lround() would; done here so that the program needs no maths library.
  const double tenths = static_cast<double>(rating) * 10.0;
  return static_cast<int>(tenths < 0 ? tenths - 0.5 : tenths + 0.5);
}

float rating_of_tenths(int tenths) {
  // As the rating field reads "71.3": its whole part, then the tenth as a tenth, in double, then
  // once to float, the same float the scores loader reads back.
  return static_cast<float>(tenths / 10 + (tenths % 10) * 0.1);
}

float handicap_differential(int16_t score, float rating, int16_t slope) {
  long double d = (static_cast<long double>(score) - rating) * 113 / static_cast<long double>(slope);
  return static_cast<float>(d);
}

int Round::rating_tenths() const { return velk::rating_tenths(rating); }

bool Scorecard::has_holes() const {
  for (int8_t h : holes)
    if (h != 0) return true;
  return false;
}

std::optional<int> Scorecard::gross() const {
  int total = 0;
  for (int8_t h : holes) {
    if (h == kNotHoledOut) return std::nullopt;
    total += h;
  }
  if (total == 0) return std::nullopt;
  return total;
}

namespace {

// Every card any round has held, each once, in the order first met. Never shrinks: cards are few
// beside the rounds, and a handle must stay good for as long as any round holds it.
struct Cards {
  std::mutex guard;
  std::deque<Scorecard> held;
  std::map<std::string, std::uint32_t, std::less<>> by_content;
};
Cards& cards() {
  static Cards all;
  return all;
}

std::string content_of(const Scorecard& c) {
  std::string key = c.course + '\0' + c.tee + '\0' + c.gender + std::to_string(c.par) + '\0';
  for (int8_t h : c.holes) key += static_cast<char>(h);
  return key;
}

}  // namespace

CardRef::CardRef(const Scorecard& card) {
  Cards& all = cards();
  const std::lock_guard<std::mutex> held(all.guard);
  std::string key = content_of(card);
  if (auto it = all.by_content.find(key); it != all.by_content.end()) {
    id_ = it->second;
    return;
  }
  all.held.push_back(card);
  id_ = static_cast<std::uint32_t>(all.held.size());
  all.by_content.emplace(std::move(key), id_);
}

const Scorecard* CardRef::get() const {
  if (id_ == 0) return nullptr;
  Cards& all = cards();
  const std::lock_guard<std::mutex> held(all.guard);
  return &all.held[id_ - 1];
}

// An archive of a million rounds is held twice while it is stored: each byte of a round counts.
static_assert(sizeof(Round) <= 32);

bool Round::operator==(const Round& o) const {
  return date == o.date && score == o.score && rating == o.rating && slope == o.slope &&
         differential == o.differential && holes == o.holes && pcc == o.pcc && type == o.type && card == o.card;
}

Round archive_round(Date date, int holes, int score, int tenths, int slope, int pcc) {
  Round r;
  r.date = date;
  r.holes = static_cast<int16_t>(holes);
  r.score = static_cast<int16_t>(score);
  r.rating = rating_of_tenths(tenths);
  r.slope = static_cast<int16_t>(slope);
  r.pcc = static_cast<int16_t>(pcc);
  r.differential = handicap_differential(r.score, r.rating, r.slope);
  return r;
}

bool same_in_archive(const Round& a, const Round& b) {
  return a.date == b.date && a.holes == b.holes && a.score == b.score && a.slope == b.slope && a.pcc == b.pcc &&
         a.rating_tenths() == b.rating_tenths() && a.type == b.type && a.card == b.card;
}

Slots empty_slots() {
  Slots h;
  h.fill(kEmptySlot);
  return h;
}

}  // namespace velk
