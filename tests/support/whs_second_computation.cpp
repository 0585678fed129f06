#include "support/whs_second_computation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velk::test {

using namespace std::chrono;

namespace {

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
bool operator==(Fraction a, Fraction b) { return a.num == b.num && a.den == b.den; }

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
std::optional<int> tenths_of(const std::optional<Fraction>& x) {
  if (!x) return std::nullopt;
  return tenths_of(*x);
}

// --- The Rules --------------------------------------------------------------------------------

int day_count(const Round& r) {
  const Date& d = r.date;
  const year_month_day date{year{d.year}, month{static_cast<unsigned>(d.month)}, day{static_cast<unsigned>(d.day)}};
  if (date.ok()) return static_cast<int>(sys_days{date}.time_since_epoch().count());
  // 29 February of a common year: the day after the 28th.
  EXPECT_TRUE(d.month == 2 && d.day == 29);
  return static_cast<int>(sys_days{year{d.year} / February / 28}.time_since_epoch().count()) + 1;
}

// Strokes over the rating: the score less the rating less the share of the playing conditions
// calculation, the whole of it for eighteen holes and half of it for nine (Rule 5.1b).
Fraction over_the_rating(const Round& r) {
  return Fraction(r.score) - Fraction(r.rating_tenths(), 10) - Fraction(r.pcc, r.holes == 9 ? 2 : 1);
}

// The score differential before it is rounded: (113 / slope) x strokes over the rating (Rules 5.1a
// and 5.1b).
Fraction unrounded_differential(const Round& r) { return Fraction(113, r.slope) * over_the_rating(r); }

// The nine holes expected of an index: the USGA's 0.52 x index + 1.2.
Fraction expected_nine(Fraction index) { return Fraction(52, 100) * index + Fraction(12, 10); }

// How many of the lowest differentials the index averages, and the adjustment (Rule 5.2).
struct Count {
  int averaged;
  Fraction adjustment;
};
Count count_for(std::size_t held) {
  const Count table[21] = {{0, 0}, {0, 0}, {0, 0}, {1, -2}, {1, -1}, {1, 0}, {2, -1}, {2, 0}, {2, 0}, {3, 0}, {3, 0},
                           {3, 0}, {4, 0}, {4, 0}, {4, 0},  {5, 0},  {5, 0}, {6, 0},  {6, 0}, {7, 0}, {8, 0}};
  return table[std::min<std::size_t>(held, 20)];
}

// The reduction of an exceptional score, 0, 1 or 2 strokes, judged on the unrounded differential
// (Rule 5.9).
Fraction reduction_for(Fraction index, Fraction unrounded) {
  if (index - unrounded >= Fraction(10)) return 2;
  if (index - unrounded >= Fraction(7)) return 1;
  return 0;
}

// The soft cap halves the rise beyond 3.0 over the low index, the hard cap stops it at 5.0
// (Rule 5.8).
Fraction capped(Fraction calculated, Fraction low, WhsCap& cap) {
  Fraction value = calculated;
  if (value - low > Fraction(3)) {
    value = low + Fraction(3) + (value - low - Fraction(3)) / Fraction(2);
    cap = WhsCap::kSoft;
  }
  if (value > low + Fraction(5)) {
    value = low + Fraction(5);
    cap = WhsCap::kHard;
  }
  return value;
}

struct Differential {
  Fraction strokes, reduction;
  std::size_t round;
  std::size_t partner;  // the round itself unless it is a pair
};

}  // namespace

Expected second_computation(const std::vector<Round>& archive) {
  Expected e;
  const std::size_t n = archive.size();
  e.differential.resize(n);
  e.index_after_day.resize(n);
  e.exceptional.assign(n, 0);
  e.reduced_by.assign(n, 0);

  // By day, then by the date as written (a 29 February that the year lacks before 1 March, as the
  // screens sort them), then as recorded.
  std::vector<std::tuple<int, int, std::size_t>> order;
  for (std::size_t k = 0; k < n; ++k) order.push_back({day_count(archive[k]), archive[k].date.month, k});
  std::sort(order.begin(), order.end());
  e.first_day = std::get<0>(order.front());
  const int last_day = std::get<0>(order.back());
  const std::size_t calendar_days = static_cast<std::size_t>(last_day - e.first_day + 2);

  // By calendar day: the index calculated at its end (on days of play), and the one in effect.
  std::vector<std::optional<Fraction>> calculated(calendar_days), effect(calendar_days);
  std::vector<int> calculated_from(calendar_days, 0);  // how many differentials
  auto at = [&](int day) { return static_cast<std::size_t>(day - e.first_day); };
  std::optional<Fraction> latest_index;
  int filled_to = e.first_day - 1;
  std::optional<int> latest_score_day;

  std::vector<Differential> held;
  constexpr std::size_t kNoNine = static_cast<std::size_t>(-1);
  std::size_t waiting = kNoNine;  // a nine played with no index, with no partner yet
  std::size_t next = 0;
  while (next < order.size()) {
    const int today = std::get<0>(order[next]);
    // Revised at the end of each day of play, in effect from the next day on (Rules 5.3, 5.4).
    for (int x = filled_to + 1; x <= today; ++x) effect[at(x)] = latest_index;
    filled_to = today;
    const std::optional<Fraction> index_today = effect[at(today)];
    if (index_today) waiting = kNoNine;  // never used
    const std::optional<int> latest_before_today = latest_score_day;

    std::vector<std::size_t> todays;
    for (; next < order.size() && std::get<0>(order[next]) == today; ++next) todays.push_back(std::get<2>(order[next]));
    for (std::size_t pos : todays) {
      const Round& r = archive[pos];
      Fraction unrounded;
      std::size_t partner = pos;
      if (r.holes == 18) {
        unrounded = unrounded_differential(r);
      } else if (index_today) {
        // The nine holes played and the nine expected of the index, rounded once (Rule 5.1b).
        unrounded = unrounded_differential(r) + expected_nine(*index_today);
        e.half_pcc += r.pcc % 2 != 0;
      } else if (waiting == kNoNine) {
        waiting = pos;
        continue;
      } else {
        // Two nines before an index: their two differentials added, rounded once (Rule 5.1b).
        const Round& first = archive[waiting];
        unrounded = unrounded_differential(first) + unrounded_differential(r);
        e.pairs_of_two_slopes += first.slope != r.slope;
        partner = waiting;
        waiting = kNoNine;
      }
      held.push_back({to_tenth(unrounded), 0, pos, partner});
      latest_score_day = today;
      if (!index_today) continue;
      const Fraction cut = reduction_for(*index_today, unrounded);
      e.unrounded_verdicts += !(cut == reduction_for(*index_today, to_tenth(unrounded)));
      if (cut == Fraction(0)) continue;
      // Each of the most recent twenty differentials, this one among them.
      e.exceptional[pos] = -tenths_of(cut);
      ++e.exceptional_scores;
      for (std::size_t k = held.size() > 20 ? held.size() - 20 : 0; k < held.size(); ++k)
        held[k].reduction = held[k].reduction - cut;
    }

    // The revision at the end of the day, from the scoring record: the most recent twenty.
    std::vector<Fraction> record;
    for (std::size_t k = held.size() > 20 ? held.size() - 20 : 0; k < held.size(); ++k)
      record.push_back(held[k].strokes + held[k].reduction);
    std::optional<Fraction> low;
    WhsCap cap = WhsCap::kNone;
    latest_index.reset();
    if (record.size() >= 3) {
      std::sort(record.begin(), record.end());
      const Count c = count_for(record.size());
      Fraction sum;
      for (int k = 0; k < c.averaged; ++k) sum = sum + record[static_cast<std::size_t>(k)];
      // Rounded to a tenth: the calculated index (Rule 5.2).
      const Fraction unrounded_average = sum / Fraction(c.averaged) + c.adjustment;
      const Fraction calculation = to_tenth(unrounded_average);
      // The low index, once the record holds twenty (Rule 5.7, Interpretations 5.7/1 and 5.7/2):
      // the lowest calculated on the 365 days before the latest score the record held before
      // today's, whatever it was calculated from; if none was, the index in effect today.
      if (record.size() == 20 && latest_before_today) {
        int from_fewer = 0;
        for (int x = *latest_before_today - 365; x <= *latest_before_today - 1; ++x) {
          if (x < e.first_day || !calculated[at(x)]) continue;
          if (!low || *calculated[at(x)] < *low) {
            low = calculated[at(x)];
            from_fewer = calculated_from[at(x)] < 20;
          }
        }
        e.low_from_fewer_than_twenty += from_fewer;
        if (!low) {
          low = index_today;
          e.low_in_effect += low.has_value();
        }
      }
      Fraction value = calculation;
      if (low) {
        value = to_tenth(capped(calculation, *low, cap));
        WhsCap unused = WhsCap::kNone;
        e.rounded_before_caps += !(value == to_tenth(capped(unrounded_average, *low, unused)));
      }
      if (value > Fraction(54)) {
        value = Fraction(54);
        ++e.at_most;
      }
      latest_index = value;
      calculated[at(today)] = value;
      calculated_from[at(today)] = static_cast<int>(record.size());
    }
    e.soft += cap == WhsCap::kSoft;
    e.hard += cap == WhsCap::kHard;

    for (std::size_t pos : todays) e.index_after_day[pos] = tenths_of(latest_index);
    e.play_days.push_back(today);
    e.index.push_back(tenths_of(latest_index));
    e.low_index.push_back(tenths_of(low));
    e.cap.push_back(cap);
  }
  effect.back() = latest_index;

  for (const Differential& d : held) {
    for (std::size_t pos : {d.round, d.partner}) {
      e.differential[pos] = tenths_of(d.strokes);
      e.reduced_by[pos] = tenths_of(d.reduction);
    }
  }
  for (const std::optional<Fraction>& f : effect) e.in_effect.push_back(tenths_of(f));
  return e;
}

namespace {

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
  int either(int a, int b) { return one_in(2) ? a : b; }

 private:
  uint64_t state_;
};

Round dated(year_month_day date) {
  Round r;
  r.date = date_of(date);
  return r;
}

}  // namespace

std::vector<Round> random_archive(uint64_t seed, int rounds) {
  Random rnd(seed);
  std::vector<Round> archive;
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
    Round r = dated(date);
    // A 1 March of a common year sometimes recorded as 29 February.
    if (!date.year().is_leap() && date.month() == March && date.day() == 1d && rnd.one_in(2))
      r.date.month = 2, r.date.day = 29;

    r.holes = rnd.one_in(nine_in) ? 9 : 18;
    const int nine = r.holes == 9 ? 2 : 1;
    int tenths = r.holes == 9 ? rnd.between(270, 450) : rnd.between(600, 900);
    r.slope = static_cast<int16_t>(rnd.between(55, 155));
    r.pcc = rnd.one_in(3) ? rnd.between(-1, 3) : 0;
    int over = (form + rnd.between(-4, 8)) / nine;
    if (rnd.one_in(20)) over = (form - rnd.between(8, 16)) / nine;  // a round far better than the index
    r.score = static_cast<int16_t>(std::max(tenths / 10 + over, r.holes == 9 ? 9 : 18));
    if (rnd.one_in(300)) {
      // A round at the ends of the fields' ranges, absurd as it may be.
      r.score = static_cast<int16_t>(rnd.either(r.holes == 9 ? 9 : 18, 32767));
      tenths = r.holes == 9 ? rnd.either(270, 450) : rnd.either(600, 900);
      r.slope = static_cast<int16_t>(rnd.either(55, 155));
      r.pcc = rnd.either(-1, 3);
    }
    r.rating = rating_of_tenths(tenths);
    archive.push_back(r);
    // Some rounds of one day swapped in the order recorded.
    if (archive.size() >= 2 && rnd.one_in(10)) std::swap(archive[archive.size() - 1], archive[archive.size() - 2]);
  }
  return archive;
}

}  // namespace velk::test
