// A long random archive against a second computation of the WHS index, written here on its own:
// exact fractions of strokes, every calendar day looked at one by one, nothing shared with the
// module but the archive.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "model/whs_record.h"

namespace velk {
namespace {

using namespace std::chrono;

// --- Exact fractions --------------------------------------------------------------------------

struct Fraction {
  int64_t num = 0, den = 1;  // den > 0, lowest terms

  Fraction(int64_t n = 0, int64_t d = 1) : num(n), den(d) {
    if (den < 0) num = -num, den = -den;
    int64_t g = std::gcd(num, den);
    if (g > 1) num /= g, den /= g;
  }
};

Fraction operator+(Fraction a, Fraction b) { return {a.num * b.den + b.num * a.den, a.den * b.den}; }
Fraction operator-(Fraction a, Fraction b) { return {a.num * b.den - b.num * a.den, a.den * b.den}; }
Fraction operator*(Fraction a, Fraction b) { return {a.num * b.num, a.den * b.den}; }
Fraction operator/(Fraction a, Fraction b) { return {a.num * b.den, a.den * b.num}; }
bool operator<(Fraction a, Fraction b) { return a.num * b.den < b.num * a.den; }
bool operator>(Fraction a, Fraction b) { return b < a; }
bool operator>=(Fraction a, Fraction b) { return !(a < b); }

int64_t floor_of(Fraction x) {
  int64_t q = x.num / x.den;
  return q * x.den > x.num ? q - 1 : q;
}

// To the nearest tenth, a half toward the larger number.
Fraction to_tenth(Fraction x) { return {floor_of(x * Fraction(10) + Fraction(1, 2)), 10}; }
// The same value as a count of tenths, to compare with the module's.
int tenths_of(Fraction x) {
  Fraction t = x * Fraction(10);
  EXPECT_EQ(t.den, 1) << "not a whole number of tenths";
  return static_cast<int>(t.num);
}

// --- The second computation -------------------------------------------------------------------

int day_count(const ArchivedRound& r) {
  const year_month_day date{year{r.year}, month{static_cast<unsigned>(r.month)}, day{static_cast<unsigned>(r.day)}};
  if (date.ok()) return static_cast<int>(sys_days{date}.time_since_epoch().count());
  // 29 February of a common year: the day after the 28th.
  EXPECT_TRUE(r.month == 2 && r.day == 29);
  return static_cast<int>(sys_days{year{r.year} / February / 28}.time_since_epoch().count()) + 1;
}

struct Expected {
  // By round, in the archive's order.
  std::vector<std::optional<int>> differential, index_after_day;
  std::vector<int> exceptional, reduced_by;
  // By day of play.
  std::vector<int> play_days;
  std::vector<std::optional<int>> index, low_index;
  std::vector<WhsCap> cap;
  // The index in effect on every calendar day from the first day of play to the day after the last.
  int first_day = 0;
  std::vector<std::optional<int>> in_effect;
};

struct Differential {
  Fraction strokes, reduction;
  std::size_t round;
  std::size_t partner;  // the round itself unless it is a pair
};

// The rounds averaged and the adjustment, for each number of differentials held.
struct Count {
  int averaged;
  Fraction adjustment;
};
Count count_for(std::size_t held) {
  const Count table[21] = {{0, 0},  {0, 0},  {0, 0},  {1, -2}, {1, -1}, {1, 0},  {2, -1},
                           {2, 0},  {2, 0},  {3, 0},  {3, 0},  {3, 0},  {4, 0},  {4, 0},
                           {4, 0},  {5, 0},  {5, 0},  {6, 0},  {6, 0},  {7, 0},  {8, 0}};
  return table[std::min<std::size_t>(held, 20)];
}

Expected second_computation(const std::vector<ArchivedRound>& archive) {
  Expected e;
  const std::size_t n = archive.size();
  e.differential.resize(n);
  e.index_after_day.resize(n);
  e.exceptional.assign(n, 0);
  e.reduced_by.assign(n, 0);

  std::vector<std::pair<int, std::size_t>> order;  // (day, position recorded)
  for (std::size_t k = 0; k < n; ++k) order.push_back({day_count(archive[k]), k});
  std::sort(order.begin(), order.end());
  e.first_day = order.front().first;
  const int last_day = order.back().first;

  // By calendar day: the index in effect, and whether it came from twenty differentials.
  std::vector<std::optional<Fraction>> effect(static_cast<std::size_t>(last_day - e.first_day + 2));
  std::vector<bool> effect_from_twenty(effect.size(), false);
  std::optional<Fraction> revised;
  bool revised_from_twenty = false;
  int filled_to = e.first_day - 1;

  std::vector<Differential> held;
  std::vector<std::size_t> waiting;  // a nine with no partner yet, or none
  std::size_t next = 0;
  while (next < order.size()) {
    const int today = order[next].first;
    for (int x = filled_to + 1; x <= today; ++x) {
      effect[static_cast<std::size_t>(x - e.first_day)] = revised;
      effect_from_twenty[static_cast<std::size_t>(x - e.first_day)] = revised_from_twenty;
    }
    filled_to = today;
    const std::optional<Fraction> index_today = effect[static_cast<std::size_t>(today - e.first_day)];
    if (index_today) waiting.clear();  // never used

    std::vector<std::size_t> todays;
    for (; next < order.size() && order[next].first == today; ++next) todays.push_back(order[next].second);
    for (std::size_t pos : todays) {
      const ArchivedRound& r = archive[pos];
      const Fraction over = Fraction(r.score) - Fraction(r.rating_tenths, 10) - Fraction(r.pcc);
      Fraction unrounded;
      std::size_t partner = pos;
      if (r.holes == 18) {
        unrounded = Fraction(113, r.course_slope) * over;
      } else if (index_today) {
        const Fraction nine_over = Fraction(r.score) - Fraction(r.rating_tenths, 10) - Fraction(r.pcc, 2);
        unrounded = Fraction(113, r.course_slope) * nine_over + Fraction(52, 100) * *index_today + Fraction(12, 10);
      } else if (waiting.empty()) {
        waiting.push_back(pos);
        continue;
      } else {
        const ArchivedRound& a = archive[waiting.front()];
        const Fraction a_over = Fraction(a.score) - Fraction(a.rating_tenths, 10) - Fraction(a.pcc, 2);
        const Fraction r_over = Fraction(r.score) - Fraction(r.rating_tenths, 10) - Fraction(r.pcc, 2);
        unrounded = Fraction(113, a.course_slope) * a_over + Fraction(113, r.course_slope) * r_over;
        partner = waiting.front();
        waiting.clear();
      }
      held.push_back({to_tenth(unrounded), 0, pos, partner});
      if (index_today && *index_today - unrounded >= Fraction(7)) {
        Fraction cut = *index_today - unrounded >= Fraction(10) ? Fraction(2) : Fraction(1);
        e.exceptional[pos] = -tenths_of(cut);
        for (std::size_t k = held.size() > 20 ? held.size() - 20 : 0; k < held.size(); ++k)
          held[k].reduction = held[k].reduction - cut;
      }
    }

    // The revision at the end of the day.
    std::vector<Fraction> record;
    for (std::size_t k = held.size() > 20 ? held.size() - 20 : 0; k < held.size(); ++k)
      record.push_back(held[k].strokes + held[k].reduction);
    std::optional<Fraction> low;
    if (record.size() == 20)
      for (int x = today - 365; x <= today - 1; ++x) {
        if (x < e.first_day) continue;
        const std::size_t at = static_cast<std::size_t>(x - e.first_day);
        if (effect[at] && effect_from_twenty[at] && (!low || *effect[at] < *low)) low = effect[at];
      }
    WhsCap cap = WhsCap::kNone;
    revised.reset();
    if (record.size() >= 3) {
      std::sort(record.begin(), record.end());
      Count c = count_for(record.size());
      Fraction sum;
      for (int k = 0; k < c.averaged; ++k) sum = sum + record[static_cast<std::size_t>(k)];
      Fraction value = to_tenth(sum / Fraction(c.averaged) + c.adjustment);
      if (low && value - *low > Fraction(3)) {
        value = *low + Fraction(3) + (value - *low - Fraction(3)) / Fraction(2);
        cap = WhsCap::kSoft;
      }
      if (low && value > *low + Fraction(5)) {
        value = *low + Fraction(5);
        cap = WhsCap::kHard;
      }
      value = to_tenth(value);
      if (value > Fraction(54)) value = Fraction(54);
      revised = value;
    }
    revised_from_twenty = record.size() == 20;

    auto as_tenths = [](std::optional<Fraction> f) -> std::optional<int> {
      if (!f) return std::nullopt;
      return tenths_of(*f);
    };
    for (std::size_t pos : todays) e.index_after_day[pos] = as_tenths(revised);
    e.play_days.push_back(today);
    e.index.push_back(as_tenths(revised));
    e.low_index.push_back(as_tenths(low));
    e.cap.push_back(cap);
  }
  effect.back() = revised;

  for (const Differential& d : held) {
    for (std::size_t pos : {d.round, d.partner}) {
      e.differential[pos] = tenths_of(d.strokes);
      e.reduced_by[pos] = tenths_of(d.reduction);
    }
  }
  for (const std::optional<Fraction>& f : effect) e.in_effect.push_back(f ? std::optional<int>{tenths_of(*f)} : std::nullopt);
  return e;
}

// --- A random golfer ---------------------------------------------------------------------------

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // splitmix64: the same numbers on every machine.
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool one_in(int n) { return between(1, n) == 1; }

 private:
  uint64_t state_;
};

ArchivedRound dated(year_month_day date) {
  ArchivedRound r;
  r.year = static_cast<int16_t>(static_cast<int>(date.year()));
  r.month = static_cast<int16_t>(static_cast<unsigned>(date.month()));
  r.day = static_cast<int16_t>(static_cast<unsigned>(date.day()));
  return r;
}

std::vector<ArchivedRound> random_archive(uint64_t seed, int rounds) {
  Random rnd(seed);
  std::vector<ArchivedRound> archive;
  sys_days today = sys_days{1996y / March / 1};
  // Strokes over the rating in eighteen holes; some golfers begin far above an index of 54.0.
  const int nine_in = rnd.between(2, 5);  // one round in so many is of nine holes
  int form = rnd.one_in(2) ? rnd.between(60, 80) : rnd.between(5, 30);
  while (static_cast<int>(archive.size()) < rounds) {
    // Mostly a few days apart or the same day; now and then a year, give or take a day, or more.
    int step = rnd.between(0, 4);
    if (rnd.one_in(40)) step = rnd.between(363, 367);
    if (rnd.one_in(150)) step = rnd.between(368, 1200);
    today += days{step};
    // The golfer's game drifts, and sometimes falls apart or comes back at once.
    form = std::clamp(form + rnd.between(-2, 2), -3, 80);
    if (rnd.one_in(60)) form = rnd.between(-3, 60);

    sys_days when = today;
    if (rnd.one_in(25)) when -= days{rnd.between(1, 500)};  // recorded late
    year_month_day date{when};
    ArchivedRound r = dated(date);
    // A 1 March of a common year sometimes recorded as 29 February.
    if (!date.year().is_leap() && date.month() == March && date.day() == 1d && rnd.one_in(2)) r.month = 2, r.day = 29;

    r.holes = rnd.one_in(nine_in) ? 9 : 18;
    const int nine = r.holes == 9 ? 2 : 1;
    r.rating_tenths = r.holes == 9 ? rnd.between(270, 450) : rnd.between(600, 900);
    r.course_slope = static_cast<int16_t>(rnd.between(55, 155));
    r.pcc = rnd.one_in(3) ? rnd.between(-1, 3) : 0;
    int over = (form + rnd.between(-4, 8)) / nine;
    if (rnd.one_in(20)) over = (form - rnd.between(8, 16)) / nine;  // a round far better than the index
    r.score = static_cast<int16_t>(std::max(r.rating_tenths / 10 + over, r.holes == 9 ? 9 : 18));
    archive.push_back(r);
    // Some rounds of one day swapped in the order recorded.
    if (archive.size() >= 2 && rnd.one_in(10)) std::swap(archive[archive.size() - 1], archive[archive.size() - 2]);
  }
  return archive;
}

const char* cap_name(WhsCap cap) {
  return cap == WhsCap::kHard ? "hard" : cap == WhsCap::kSoft ? "soft" : "none";
}
std::string shown(std::optional<int> tenths) { return tenths ? std::to_string(*tenths) : "none"; }

TEST(WhsReference, LongRandomArchivesDayByDay) {
  int exceptional = 0, soft = 0, hard = 0, paired = 0, never_used = 0, at_most = 0, low_gone = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    const std::vector<ArchivedRound> archive = random_archive(seed, 2500);
    const Expected e = second_computation(archive);
    const WhsRecord rec = whs_record(archive);

    for (std::size_t k = 0; k < archive.size(); ++k) {
      const RoundOutcome& got = rec.rounds[k];
      ASSERT_EQ(shown(got.differential_tenths), shown(e.differential[k])) << "seed " << seed << ", round " << k;
      ASSERT_EQ(got.exceptional_tenths, e.exceptional[k]) << "seed " << seed << ", round " << k;
      ASSERT_EQ(got.reduced_by_tenths, e.reduced_by[k]) << "seed " << seed << ", round " << k;
      ASSERT_EQ(shown(got.index_tenths_after_day), shown(e.index_after_day[k])) << "seed " << seed << ", round " << k;
      exceptional += got.exceptional_tenths != 0;
      paired += got.use == RoundUse::kNinePaired;
      never_used += got.use == RoundUse::kNineNeverUsed;
    }

    ASSERT_EQ(rec.revisions.size(), e.play_days.size()) << "seed " << seed;
    for (std::size_t k = 0; k < e.play_days.size(); ++k) {
      const DayIndex& got = rec.revisions[k];
      ASSERT_EQ(sys_days{got.day}.time_since_epoch().count(), e.play_days[k]) << "seed " << seed << ", day " << k;
      ASSERT_EQ(shown(got.index_tenths), shown(e.index[k])) << "seed " << seed << ", day " << k;
      ASSERT_EQ(shown(got.low_index_tenths), shown(e.low_index[k])) << "seed " << seed << ", day " << k;
      ASSERT_STREQ(cap_name(got.cap), cap_name(e.cap[k])) << "seed " << seed << ", day " << k;
      soft += got.cap == WhsCap::kSoft;
      hard += got.cap == WhsCap::kHard;
      at_most += got.index_tenths == 540;
      low_gone += got.differentials == 20 && !got.low_index_tenths;
    }

    // Every calendar day, from the revisions as the chart reads them.
    std::size_t at = 0;
    std::optional<int> in_effect;
    for (std::size_t x = 0; x < e.in_effect.size(); ++x) {
      const int today = e.first_day + static_cast<int>(x);
      for (; at < rec.revisions.size() && sys_days{rec.revisions[at].day}.time_since_epoch().count() < today; ++at)
        in_effect = rec.revisions[at].index_tenths;
      ASSERT_EQ(shown(in_effect), shown(e.in_effect[x])) << "seed " << seed << ", day " << today;
    }
    EXPECT_EQ(shown(rec.now.index_tenths), shown(e.index.back())) << "seed " << seed;
  }
  // The archives reach every rule.
  EXPECT_GT(exceptional, 0);
  EXPECT_GT(soft, 0);
  EXPECT_GT(hard, 0);
  EXPECT_GT(paired, 0);
  EXPECT_GT(never_used, 0);
  EXPECT_GT(at_most, 0);
  EXPECT_GT(low_gone, 0);
}

}  // namespace
}  // namespace velk
