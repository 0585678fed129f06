#include "model/whs_record.h"

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>

#include "model/whs.h"

namespace velk {
namespace {

using std::chrono::sys_days;

constexpr std::size_t kScoringRecord = 20;
constexpr std::size_t kNoRound = static_cast<std::size_t>(-1);

sys_days day_of(const Round& r) {
  // Counting from the first of the month, a 29 February the entry field took in a common year
  // is the day after 28 February.
  using namespace std::chrono;
  return sys_days{year{r.date.year} / month{static_cast<unsigned>(r.date.month)} / 1} + days{r.date.day - 1};
}

// A differential before it is rounded: num / den tenths, den > 0.
struct Unrounded {
  int64_t num, den;
  int rounded() const { return static_cast<int>(round_half_up(num, den)); }
  // Whether it lies at least `tenths` below `index_tenths`.
  bool at_least_below(int index_tenths, int tenths) const {
    return int64_t{index_tenths} * den - num >= int64_t{tenths} * den;
  }
};

Unrounded operator+(Unrounded a, Unrounded b) { return {a.num * b.den + b.num * a.den, a.den * b.den}; }

// (113 / slope) x (score - rating - pcc). In int64_t throughout: a score of 32767 less a pcc of
// -1 does not fit a score's 16 bits.
Unrounded eighteen_holes(const Round& r) {
  return {113 * (10 * (int64_t{r.score} - r.pcc) - r.rating_tenths()), r.slope};
}

// (113 / slope) x (score - rating - 0.5 x pcc): nine holes take half the day's playing conditions.
Unrounded nine_holes(const Round& r) {
  return {113 * (20 * int64_t{r.score} - 2 * int64_t{r.rating_tenths()} - 10 * int64_t{r.pcc}), 2 * int64_t{r.slope}};
}

// The nine holes expected of an index, 0.52 x index + 1.2 strokes.
Unrounded expected_nine(int index_tenths) { return {52 * int64_t{index_tenths} + 1200, 100}; }

// A differential and the exceptional reductions it carries.
struct Held {
  int differential_tenths;
  int reduced_by_tenths;
  std::size_t round;  // position in the archive; a pair's later round
  int nines;          // nine-hole rounds behind it: 0, 1 or 2
};

// Every differential by date, the last twenty of which are the scoring record, kept in order of
// their reduced values too. An exceptional score reduces the whole record alike, so that order
// only changes as a differential comes or goes: each costs at most twenty steps.
class ScoringRecord {
 public:
  explicit ScoringRecord(std::size_t rounds) { held_.reserve(rounds); }

  void add(const Held& h) {
    if (size() == kScoringRecord) {
      const std::size_t leaving = held_.size() - kScoringRecord;
      std::size_t at = 0;
      while (by_value_[at] != leaving) ++at;
      std::copy(by_value_.begin() + static_cast<long>(at) + 1, by_value_.begin() + static_cast<long>(size()),
                by_value_.begin() + static_cast<long>(at));
    }
    const std::size_t count = size() == kScoringRecord ? kScoringRecord - 1 : size();
    held_.push_back(h);
    // After equal ones, which are older.
    std::size_t at = count;
    for (; at > 0 && reduced(by_value_[at - 1]) > reduced(held_.size() - 1); --at) by_value_[at] = by_value_[at - 1];
    by_value_[at] = held_.size() - 1;
  }

  void reduce(int tenths) {
    for (std::size_t k = first(); k < held_.size(); ++k) held_[k].reduced_by_tenths -= tenths;
  }

  std::size_t size() const { return held_.size() - first(); }
  std::size_t first() const { return held_.size() > kScoringRecord ? held_.size() - kScoringRecord : 0; }
  const std::vector<Held>& held() const { return held_; }
  // The k-th lowest of the record, reduced, by position in held().
  std::size_t lowest(std::size_t k) const { return by_value_[k]; }
  int reduced(std::size_t k) const { return held_[k].differential_tenths + held_[k].reduced_by_tenths; }

 private:
  std::vector<Held> held_;
  std::array<std::size_t, kScoringRecord> by_value_{};
};

struct Revised {
  std::optional<int> calculated_tenths;  // before the caps
  std::optional<int> index_tenths;
  std::optional<int> low_index_tenths;
  WhsCap cap = WhsCap::kNone;
  int averaged = 0;  // the lowest so many of the record
};

// The index of the scoring record, capped by the low index.
Revised revise(const ScoringRecord& record, std::optional<int> low_index_tenths) {
  Revised out;
  std::optional<WhsBand> band = whs_band(static_cast<int>(record.size()));
  if (!band) return out;
  int64_t sum = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(band->used); ++k) sum += record.reduced(record.lowest(k));
  out.averaged = band->used;
  // Rule 5.2 rounds the average to a tenth, and Rule 5.8 caps that figure.
  const int64_t calculated = round_half_up(sum + int64_t{band->adjustment} * band->used, band->used);
  out.calculated_tenths = static_cast<int>(calculated);
  // The capped value is num / den tenths until it is rounded again.
  int64_t num = calculated, den = 1;
  if (low_index_tenths) {
    const int64_t soft_from = *low_index_tenths + 30, hard_at = *low_index_tenths + 50;
    if (calculated > soft_from) {
      // soft_from + (calculated - soft_from) / 2
      num = calculated + soft_from;
      den = 2;
      out.cap = WhsCap::kSoft;
    }
    if (num > hard_at * den) {
      num = hard_at;
      den = 1;
      out.cap = WhsCap::kHard;
    }
  }
  out.index_tenths = static_cast<int>(std::min<int64_t>(round_half_up(num, den), kWhsIndexCap));
  out.low_index_tenths = low_index_tenths;
  return out;
}

// The lowest index calculated on the days from P - 365 to P - 1, where P is the day of the latest
// score before the revision's own day (Rule 5.7, Interpretations 5.7/1 and 5.7/2). P only moves
// forward, and so do both ends: a deque of rising indexes gives the lowest.
class LowIndexWindow {
 public:
  // Every index calculated, in order.
  void add(sys_days calculated_on, int index_tenths) { calculated_.push_back({calculated_on, index_tenths}); }

  std::optional<int> lowest_before(sys_days latest_score) {
    using std::chrono::days;
    for (; entered_ < calculated_.size() && calculated_[entered_].day < latest_score; ++entered_) {
      while (!rising_.empty() && calculated_[rising_.back()].index_tenths >= calculated_[entered_].index_tenths)
        rising_.pop_back();
      rising_.push_back(entered_);
    }
    while (!rising_.empty() && calculated_[rising_.front()].day < latest_score - days{365}) rising_.pop_front();
    if (rising_.empty()) return std::nullopt;
    return calculated_[rising_.front()].index_tenths;
  }

 private:
  struct Entry {
    sys_days day;
    int index_tenths;
  };
  std::vector<Entry> calculated_;
  std::size_t entered_ = 0;
  std::deque<std::size_t> rising_;
};

}  // namespace

WhsRecord whs_record(std::span<const Round> archive) {
  WhsRecord rec;
  rec.rounds.resize(archive.size());
  std::vector<sys_days> played(archive.size());
  for (std::size_t k = 0; k < archive.size(); ++k) played[k] = day_of(archive[k]);
  std::vector<std::size_t> by_date(archive.size());
  std::iota(by_date.begin(), by_date.end(), std::size_t{0});
  // A 29 February that the year lacks is one day with 1 March, and comes before its rounds, as the
  // screens sort dates.
  std::stable_sort(by_date.begin(), by_date.end(), [&](std::size_t a, std::size_t b) {
    if (played[a] != played[b]) return played[a] < played[b];
    return archive[a].date.month < archive[b].date.month;
  });

  ScoringRecord record(archive.size());
  std::size_t waiting_nine = kNoRound;
  std::optional<int> in_effect;
  LowIndexWindow low_window;
  Revised last;
  std::optional<sys_days> latest_score;  // the day of the latest differential

  for (std::size_t from = 0; from < by_date.size();) {
    const sys_days today = played[by_date[from]];
    const std::optional<sys_days> latest_before_today = latest_score;
    std::size_t to = from;
    for (; to < by_date.size() && played[by_date[to]] == today; ++to) {
      const std::size_t pos = by_date[to];
      const Round& r = archive[pos];
      RoundOutcome& out = rec.rounds[pos];
      out.index_in_effect_tenths = in_effect;
      int nines = 0;
      Unrounded own{0, 1};
      if (r.holes != 9) {
        own = eighteen_holes(r);
      } else if (in_effect) {
        out.use = RoundUse::kNineWithIndex;
        own = nine_holes(r) + expected_nine(*in_effect);
        nines = 1;
      } else if (waiting_nine == kNoRound) {
        out.use = RoundUse::kNineWaiting;
        waiting_nine = pos;
        continue;
      } else {
        RoundOutcome& first = rec.rounds[waiting_nine];
        first.use = out.use = RoundUse::kNinePaired;
        first.partner = pos;
        out.partner = waiting_nine;
        own = nine_holes(archive[waiting_nine]) + nine_holes(r);
        first.differential_tenths = own.rounded();
        waiting_nine = kNoRound;
        nines = 2;
      }
      const int differential = own.rounded();
      out.differential_tenths = differential;
      record.add({differential, 0, pos, nines});
      latest_score = today;
      // Rule 5.9 measures the unrounded differential. With no index in effect a round is never
      // exceptional; a pair always has none.
      const int reduction = !in_effect                     ? 0
                            : own.at_least_below(*in_effect, 100) ? 20
                            : own.at_least_below(*in_effect, 70)  ? 10
                                                                   : 0;
      if (reduction) {
        out.exceptional_tenths = -reduction;
        record.reduce(reduction);
      }
    }

    // A low index, and so a cap, once the record holds twenty; none without an earlier score.
    std::optional<int> low;
    if (record.size() == kScoringRecord && latest_before_today) {
      low = low_window.lowest_before(*latest_before_today);
      if (!low) low = in_effect;
    }
    last = revise(record, low);
    if (last.index_tenths) low_window.add(today, *last.index_tenths);
    if (last.index_tenths && waiting_nine != kNoRound) {
      rec.rounds[waiting_nine].use = RoundUse::kNineNeverUsed;
      waiting_nine = kNoRound;
    }
    for (std::size_t k = from; k < to; ++k) rec.rounds[by_date[k]].index_tenths_after_day = last.index_tenths;
    rec.revisions.push_back({std::chrono::year_month_day{today}, last.index_tenths, last.low_index_tenths, last.cap,
                             static_cast<int>(record.size()), last.index_tenths != in_effect});
    in_effect = last.index_tenths;
    from = to;
  }

  const std::vector<Held>& held = record.held();
  for (const Held& h : held) {
    RoundOutcome& out = rec.rounds[h.round];
    out.reduced_by_tenths = h.reduced_by_tenths;
    if (out.partner) rec.rounds[*out.partner].reduced_by_tenths = h.reduced_by_tenths;
  }

  WhsStanding& now = rec.now;
  now.calculated_tenths = last.calculated_tenths;
  now.index_tenths = last.index_tenths;
  now.low_index_tenths = last.low_index_tenths;
  now.cap = last.cap;
  for (std::size_t k = record.first(); k < held.size(); ++k) {
    now.scoring_record.push_back(held[k].round);
    now.exceptional_tenths += rec.rounds[held[k].round].exceptional_tenths;
    now.nine_hole_used += held[k].nines;
  }
  now.differentials = static_cast<int>(now.scoring_record.size());
  for (std::size_t k = 0; k < static_cast<std::size_t>(last.averaged); ++k)
    now.averaged.push_back(held[record.lowest(k)].round);
  return rec;
}

}  // namespace velk
