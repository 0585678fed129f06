#include "commands/report.h"

#include "base/format.h"
#include "base/text.h"
#include "commands/golfer_figures.h"
#include "commands/record.h"
#include "model/round_text.h"
#include "model/card.h"
#include "model/history.h"
#include "model/whs.h"

namespace velk {
namespace {

constexpr std::size_t kWidth = 80;

// The words of `text` in lines of at most kWidth columns, each starting with `indent` blanks.
std::string wrapped(std::string_view text, std::size_t indent) {
  std::string out, line(indent, ' ');
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
    at = end + 1;
  }
  return out + line + "\n";
}

std::string rounds_table(const History& history, const Figures& f) {
  std::string t = "  #  Date        Score  Rating  Slope  Differential  WHS diff.  Used by\n";
  int number = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const Round& round = history[slot];
    if (no_round(round)) continue;
    bool classic = f.classic_used[slot], whs = f.whs && f.whs->used[slot];
    std::string used = classic && whs ? "classic, WHS" : classic ? "classic" : whs ? "WHS" : "";
    std::string whs_diff = tenths_text(whs_differential(round.score, rating_tenths(round.rating), round.slope));
    std::string row = format("%3d  %s  %5d  %6.1f  %5d  %12.2f  %9s  %s", ++number, iso_date(round).c_str(),
                             round.score, round.rating, round.slope, round.differential, whs_diff.c_str(),
                             used.c_str());
    t += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
  }
  // A stored differential of 7.35 beside a WHS one of 7.3 is no slip: each is rounded once.
  t += wrapped("The differential is as \"scores\" holds it, to a hundredth; the WHS differential is rounded to a "
               "tenth from the round's own figures, so 7.35 may stand beside 7.3.",
               0);
  return t;
}

std::string classic_lines(const Figures& f) {
  if (!f.classic) return "Classic index: none (no rounds recorded)\n";
  const IndexFigures& c = *f.classic;
  std::string average = trimmed(format("%5.2f", c.average));
  std::string how = f.held == 1        ? "The one differential is " + average
                    : c.used == 1      ? format("The lowest of %d differentials is %s", f.held, average.c_str())
                    : c.used == f.held ? format("The average of the %d differentials is %s", c.used, average.c_str())
                                       : format("The average of the %d lowest of %d differentials is %s", c.used,
                                                f.held, average.c_str());
  return "Classic index: " + classic_index_shown(f) + "\n" + wrapped(how + ", times 0.96.", 2);
}

std::string whs_lines(const Figures& f) {
  if (!f.whs) return format("WHS index: none (it needs at least 3 rounds; %d recorded)\n", f.held);
  const WhsIndex& w = *f.whs;
  std::string how = w.band.used == 1 ? format("The lowest of %d WHS differentials", w.held)
                                     : format("The average of the %d lowest of %d WHS differentials, to a tenth",
                                              w.band.used, w.held);
  if (w.band.adjustment) how += ", less " + tenths_text(-w.band.adjustment);
  if (w.tenths == kWhsIndexCap) how += ", at most " + tenths_text(kWhsIndexCap);
  return "WHS index: " + whs_index_shown(f) + "\n" + wrapped(how + ".", 2);
}

std::string course_lines(const GolferFigures& g, const Course& c) {
  std::string t;
  if (!c.slope) return t;
  if (g.classic_course_handicap) {
    t += "Classic course handicap: " + trimmed(course_handicap_text(*g.classic_course_handicap)) + "\n" +
         wrapped(format("For a slope of %d: the classic index times %d / 113, to a whole number.", *c.slope, *c.slope),
                 2);
  } else {
    t += "Classic course handicap: none (no classic index)\n";
  }
  if (!c.rating) return t;
  if (g.whs_course_handicap) {
    t += "WHS course handicap: " + whole_handicap_text(*g.whs_course_handicap) + "\n" +
         wrapped(format("For a slope of %d, a rating of %.1f and a par of %d: the WHS index times %d / 113, plus the "
                        "rating less the par, to a whole number.",
                        *c.slope, *c.rating, *c.par, *c.slope),
                 2);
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

std::string text_report(const History& history, const GolferFigures& g, const Course& course) {
  const Figures& f = g.figures;
  // A name of control characters is longer escaped than typed; the line still fits.
  const std::string head = "VELK handicap record of ";
  std::string out = g.name.empty() ? "VELK handicap record\n" : head + echoed(g.name, kWidth - head.size() - 3) + "\n";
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
  out += classic_lines(f) + whs_lines(f) + course_lines(g, course);
  out += '\n';
  out += kLeftOut;
  return out;
}

}  // namespace

Outcome report(const std::string& dir, const ReportCourse& given, bool json) {
  Course course;
  if (auto bad = read_course(given, "report", course)) return *bad;
  const RecordRead record = read_record(dir);
  if (!record.error.empty()) return failure(scores_path(dir) + ": cannot be read (" + record.error + ")");
  const GolferFigures g = golfer_figures(record.history, stored_golfer_name(dir), course);
  const std::string out = json ? json_text(figures_json(g), 2) : text_report(record.history, g, course);
  return with_faults(Outcome{0, out, ""}, record.lost);
}

}  // namespace velk
