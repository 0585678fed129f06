#include "model/whs_record.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <numeric>

#include "model/whs.h"

namespace velk {
namespace {

using std::chrono::sys_days;

constexpr std::size_t kScoringRecord = 20;
constexpr std::size_t kNoRound = static_cast<std::size_t>(-1);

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

// The rounds by date, those of one date in the order recorded. A 29 February that the year lacks
// is one day with 1 March, and comes before its rounds, as the screens sort dates.
std::vector<std::size_t> by_date(std::span<const Round> archive, const std::vector<sys_days>& played) {
  std::vector<std::size_t> order(archive.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (played[a] != played[b]) return played[a] < played[b];
    return archive[a].date.month < archive[b].date.month;
  });
  return order;
}

// The walk through the archive by date: each round's differential and exceptional reduction as
// it comes, and the index revised at the end of each day of play.
class Walk {
 public:
  Walk(std::span<const Round> archive, WhsRecord& rec) : archive_(archive), rec_(rec), record_(archive.size()) {
    rec_.rounds.resize(archive.size());
  }

  void take(std::size_t pos, sys_days today) {
    const Round& r = archive_[pos];
    RoundOutcome& out = rec_.rounds[pos];
    out.index_in_effect_tenths = in_effect_;
    int nines = 0;
    Unrounded own{0, 1};
    if (r.holes != 9) {
      own = eighteen_holes(r);
    } else if (in_effect_) {
      out.use = RoundUse::kNineWithIndex;
      own = nine_holes(r) + expected_nine(*in_effect_);
      nines = 1;
    } else if (waiting_nine_ == kNoRound) {
      out.use = RoundUse::kNineWaiting;
      waiting_nine_ = pos;
      return;
    } else {
      RoundOutcome& first = rec_.rounds[waiting_nine_];
      first.use = out.use = RoundUse::kNinePaired;
      first.partner = pos;
      out.partner = waiting_nine_;
      own = nine_holes(archive_[waiting_nine_]) + nine_holes(r);
      first.differential_tenths = own.rounded();
      waiting_nine_ = kNoRound;
      nines = 2;
    }
    out.differential_tenths = own.rounded();
    record_.add({*out.differential_tenths, 0, pos, nines});
    latest_score_ = today;
    // Rule 5.9 measures the unrounded differential. With no index in effect a round is never
    // exceptional; a pair always has none.
    const int reduction = !in_effect_                            ? 0
                          : own.at_least_below(*in_effect_, 100) ? 20
                          : own.at_least_below(*in_effect_, 70)  ? 10
                                                                 : 0;
    if (reduction) {
      out.exceptional_tenths = -reduction;
      record_.reduce(reduction);
    }
  }

  // The revision at the end of the day of the rounds `day`; `latest_before` is the day of the
  // latest score the record held before them.
  void end_day(std::span<const std::size_t> day, sys_days today, std::optional<sys_days> latest_before) {
    // A low index, and so a cap, once the record holds twenty; none without an earlier score.
    std::optional<int> low;
    if (record_.size() == kScoringRecord && latest_before) {
      low = low_window_.lowest_before(*latest_before);
      if (!low) low = in_effect_;
    }
    last_ = revise(record_, low);
    if (last_.index_tenths) low_window_.add(today, *last_.index_tenths);
    if (last_.index_tenths && waiting_nine_ != kNoRound) {
      rec_.rounds[waiting_nine_].use = RoundUse::kNineNeverUsed;
      waiting_nine_ = kNoRound;
    }
    for (std::size_t pos : day) rec_.rounds[pos].index_tenths_after_day = last_.index_tenths;
    rec_.revisions.push_back({std::chrono::year_month_day{today}, last_.index_tenths, last_.low_index_tenths, last_.cap,
                              static_cast<int>(record_.size()), last_.index_tenths != in_effect_});
    in_effect_ = last_.index_tenths;
  }

  std::optional<sys_days> latest_score() const { return latest_score_; }
  std::optional<int> in_effect() const { return in_effect_; }

  // What the walk leaves: each differential's reductions, and the golfer's standing.
  void finish() {
    const std::vector<Held>& held = record_.held();
    for (const Held& h : held) {
      RoundOutcome& out = rec_.rounds[h.round];
      out.reduced_by_tenths = h.reduced_by_tenths;
      if (out.partner) rec_.rounds[*out.partner].reduced_by_tenths = h.reduced_by_tenths;
    }
    WhsStanding& now = rec_.now;
    now.calculated_tenths = last_.calculated_tenths;
    now.index_tenths = last_.index_tenths;
    now.low_index_tenths = last_.low_index_tenths;
    now.cap = last_.cap;
    for (std::size_t k = record_.first(); k < held.size(); ++k) {
      now.scoring_record.push_back(held[k].round);
      now.exceptional_tenths += rec_.rounds[held[k].round].exceptional_tenths;
      now.nine_hole_used += held[k].nines;
    }
    now.differentials = static_cast<int>(now.scoring_record.size());
    for (std::size_t k = 0; k < static_cast<std::size_t>(last_.averaged); ++k)
      now.averaged.push_back(held[record_.lowest(k)].round);
  }

 private:
  std::span<const Round> archive_;
  WhsRecord& rec_;
  ScoringRecord record_;
  std::size_t waiting_nine_ = kNoRound;
  std::optional<int> in_effect_;
  LowIndexWindow low_window_;
  Revised last_;
  std::optional<sys_days> latest_score_;  // the day of the latest differential
};

}  // namespace

WhsRecord whs_record(std::span<const Round> archive) { return whs_record(archive, RoundStart{}); }

WhsRecord whs_record(std::span<const Round> archive, const RoundStart& at_start) {
  WhsRecord rec;
  std::vector<sys_days> played(archive.size());
  for (std::size_t k = 0; k < archive.size(); ++k) played[k] = archive[k].date.days();
  const std::vector<std::size_t> order = by_date(archive, played);
  Walk walk(archive, rec);
  for (std::size_t from = 0; from < order.size();) {
    const sys_days today = played[order[from]];
    const std::optional<sys_days> latest_before_today = walk.latest_score();
    std::size_t to = from;
    for (; to < order.size() && played[order[to]] == today; ++to) {
      if (at_start) at_start(order[to], walk.in_effect());
      walk.take(order[to], today);
    }
    walk.end_day(std::span(order).subspan(from, to - from), today, latest_before_today);
    from = to;
  }
  walk.finish();
  return rec;
}

std::optional<int> index_in_effect_on(const WhsRecord& record, Date day) {
  const sys_days on = day.days();
  const auto after = std::partition_point(record.revisions.begin(), record.revisions.end(),
                                          [&](const DayIndex& d) { return sys_days{d.day} < on; });
  if (after == record.revisions.begin()) return std::nullopt;
  return std::prev(after)->index_tenths;
}

}  // namespace velk
