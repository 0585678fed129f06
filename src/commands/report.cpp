#include "commands/report.h"

#include "base/format.h"
#include "base/text.h"
#include "model/figures.h"
#include "commands/record.h"
#include "commands/round_text.h"
#include "model/card.h"
#include "model/history.h"
#include "model/whs.h"

namespace velk {
namespace {

constexpr int kLowestPar = 50, kHighestPar = 90;

struct Course {
  std::optional<int16_t> slope;
  std::optional<float> rating;
  std::optional<int> par;
};

std::optional<int> whole_par(std::string_view t) {
  if (t.empty() || t.size() > 2) return std::nullopt;
  int v = 0;
  for (char ch : t) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  if (v < kLowestPar || v > kHighestPar) return std::nullopt;
  return v;
}

// The course, or a usage error.
std::optional<Outcome> read_course(const ReportCourse& given, Course& c) {
  if (given.slope && !(c.slope = whole_slope(*given.slope)))
    return usage_failure("invalid slope '" + echoed(*given.slope) + "': a whole number from 55 to 155");
  if (given.rating && !(c.rating = whole_rating(*given.rating)))
    return usage_failure("invalid rating '" + echoed(*given.rating) + "': 60.0 to 90.0, with at most one decimal");
  if (given.par && !(c.par = whole_par(*given.par)))
    return usage_failure("invalid par '" + echoed(*given.par) + "': a whole number from 50 to 90");
  if ((c.rating || c.par) && !(c.rating && c.par && c.slope))
    return usage_failure("--rating and --par go together, and with --slope");
  return std::nullopt;
}

std::string rounds_table(const History& history, const Figures& f) {
  std::string t = "  #  Date        Score  Rating  Slope  Differential  WHS diff.  Used by\n";
  int n = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const Round& s = history[slot];
    if (no_round(s)) continue;
    bool classic = f.classic_used[slot], whs = f.whs && f.whs->used[slot];
    std::string used = classic && whs ? "classic, WHS" : classic ? "classic" : whs ? "WHS" : "";
    std::string whs_diff = tenths_text(whs_differential(s.score, rating_tenths(s.rating), s.slope));
    std::string row = format("%3d  %s  %5d  %6.1f  %5d  %12.2f  %9s  %s", ++n, iso_date(s).c_str(), s.score,
                             s.rating, s.slope, s.differential, whs_diff.c_str(), used.c_str());
    t += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
  }
  return t;
}

std::string classic_lines(const Figures& f) {
  if (!f.classic) return "Classic index: none (no rounds recorded)\n";
  const IndexFigures& c = *f.classic;
  std::string average = trimmed(format("%5.2f", c.average));
  std::string how = f.held == 1    ? "The one differential is " + average
                    : c.used == 1      ? format("The lowest of %d differentials is %s", f.held, average.c_str())
                    : c.used == f.held ? format("The average of the %d differentials is %s", c.used, average.c_str())
                                       : format("The average of the %d lowest of %d differentials is %s", c.used,
                                                f.held, average.c_str());
  return "Classic index: " + trimmed(index_text(c.index)) + "\n  " + how + ", times 0.96.\n";
}

std::string whs_lines(const Figures& f) {
  if (!f.whs) return format("WHS index: none (it needs at least 3 rounds; %d recorded)\n", f.held);
  const WhsIndex& w = *f.whs;
  std::string how = w.band.used == 1 ? format("The lowest of %d WHS differentials", w.held)
                                     : format("The average of the %d lowest of %d WHS differentials, to a tenth",
                                              w.band.used, w.held);
  if (w.band.adjustment) how += ", less " + tenths_text(-w.band.adjustment);
  if (w.tenths == kWhsIndexCap) how += ", at most " + tenths_text(kWhsIndexCap);
  return "WHS index: " + whs_index_text(w.tenths) + "\n  " + how + ".\n";
}

std::string course_lines(const Figures& f, const Course& c) {
  std::string t;
  if (!c.slope) return t;
  if (f.classic) {
    float handicap = course_handicap(*c.slope, f.classic->index);
    t += "Classic course handicap: " + trimmed(course_handicap_text(handicap)) + "\n" +
         format("  For a slope of %d: the classic index times %d / 113, to a whole number.\n", *c.slope, *c.slope);
  } else {
    t += "Classic course handicap: none (no classic index)\n";
  }
  if (!c.rating) return t;
  std::string rating = format("%.1f", *c.rating);
  if (f.whs) {
    int h = whs_course_handicap(f.whs->tenths, *c.slope, rating_tenths(*c.rating), *c.par);
    t += "WHS course handicap: " + whole_handicap_text(h) + "\n" +
         format("  For a slope of %d, a rating of %s and a par of %d: the WHS index times\n"
                "  %d / 113, plus the rating less the par, to a whole number.\n",
                *c.slope, rating.c_str(), *c.par, *c.slope);
  } else {
    t += "WHS course handicap: none (no WHS index)\n";
  }
  return t;
}

const char* const kLeftOut =
    "The WHS index is an estimate by the 2020 Rules of Handicapping from the rounds\n"
    "held here. It leaves out the soft and hard caps and the exceptional-score\n"
    "reduction, which need a longer record than twenty rounds, and the playing-\n"
    "conditions calculation: each WHS differential stands as the round gives it.\n";

}  // namespace

Outcome report(const std::string& dir, const ReportCourse& given) {
  Course course;
  if (auto bad = read_course(given, course)) return *bad;
  const RecordRead record = read_record(dir);
  if (!record.error.empty()) return failure(scores_path(dir) + ": cannot be read (" + record.error + ")");
  const History& history = record.history;

  const Figures f = figures_of(history);
  std::string name = stored_golfer_name(dir);
  std::string out = name.empty() ? "VELK handicap record\n" : "VELK handicap record of " + name + "\n";
  if (f.held == 0) {
    out += "No rounds recorded.\n";
  } else {
    History by_date = history;
    sort_by_date(by_date);
    out += format("%d %s, the latest on %s\n\n", f.held, f.held == 1 ? "round recorded" : "rounds recorded",
                  iso_date(by_date[0]).c_str());
    out += rounds_table(history, f);
  }
  out += '\n';
  out += classic_lines(f) + whs_lines(f) + course_lines(f, course);
  out += '\n';
  out += kLeftOut;
  return Outcome{record.lost.empty() ? 0 : 1, out, record.lost};
}

}  // namespace velk
