/*
 * Draws a golfer's record as an SVG picture and sends it to standard output or a file. plot_of
 * gathers the values first and fixes the two scales from their extremes; the drawing functions
 * then only read the Plot and map days and values through those scales. Each returns a piece of
 * SVG text, and chart_svg joins them in painting order, later pieces lying over earlier ones. The
 * history must hold a round, which chart checks before it draws.
 */
#include "commands/chart.h"

#include <algorithm>
#include <chrono>

#include "base/format.h"
#include "base/text.h"
#include "base/xml.h"
#include "commands/chart_axes.h"
#include "commands/record.h"
#include "model/classic_index.h"
#include "model/figures.h"
#include "model/round_text.h"
#include "model/slots.h"
#include "model/whs.h"
#include "model/whs_record.h"
#include "store/files.h"

namespace velk {
namespace {

// The picture and its plot area, in pixels.
constexpr int kWidth = 800, kHeight = 500;
// SVG's y grows downwards, so kTop is the smaller number. The room below kBottom is for the date
// labels at 398, the axis title at 420 and the legend at 460 and 484.
constexpr double kLeft = 64, kRight = 780, kTop = 56, kBottom = 380;

constexpr const char* kClassicColour = "#1f5fa8";
constexpr const char* kWhsColour = "#d2691e";

// Days since 1970-01-01, the same unit as WhsPoint::day, so that rounds and both index lines share
// one date scale.
double day_of(const Date& d) { return static_cast<double>(d.days().time_since_epoch().count()); }

// `xs` and `ys` must be of equal length. `dash` is a whole attribute with its leading space, or
// empty for a solid line.
std::string polyline(const std::string& cls, const char* colour, const char* dash, const std::vector<double>& xs,
                     const std::vector<double>& ys) {
  std::string pts;
  for (std::size_t k = 0; k < xs.size(); ++k) pts += format("%s%.2f,%.2f", k ? " " : "", xs[k], ys[k]);
  // A line of one date is a short dash there, or nothing would show.
  if (xs.size() == 1) pts = format("%.2f,%.2f %.2f,%.2f", xs[0] - 10, ys[0], xs[0] + 10, ys[0]);
  return format("<polyline class=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\"%s points=\"%s\"/>\n",
                cls.c_str(), colour, dash, pts.c_str());
}

// Two rows of two entries, the second column 186 pixels right of the first. The places are fixed,
// so a longer text in the first column would run into the second.
std::string legend() {
  const double y = kHeight - 40;
  std::string t = "<g class=\"legend\" font-size=\"13\">\n";
  t += format("<circle cx=\"%.0f\" cy=\"%.0f\" r=\"4\" fill=\"white\" stroke=\"#333\" stroke-width=\"1.5\"/>\n",
              kLeft + 6, y);
  t += format("<text x=\"%.0f\" y=\"%.0f\">a round's differential</text>\n", kLeft + 16, y + 4);
  t += format("<circle cx=\"%.0f\" cy=\"%.0f\" r=\"4\" fill=\"#333\" stroke=\"#333\" stroke-width=\"1.5\"/>\n",
              kLeft + 186, y);
  t += format("<text x=\"%.0f\" y=\"%.0f\">a round the classic index uses</text>\n", kLeft + 196, y + 4);
  t += format("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"%s\" stroke-width=\"2\"/>\n", kLeft,
              y + 24, kLeft + 24, y + 24, kClassicColour);
  t += format("<text x=\"%.0f\" y=\"%.0f\">classic index</text>\n", kLeft + 32, y + 28);
  t += format(
      "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"%s\" stroke-width=\"2\" "
      "stroke-dasharray=\"6 4\"/>\n",
      kLeft + 186, y + 24, kLeft + 210, y + 24, kWhsColour);
  t += format("<text x=\"%.0f\" y=\"%.0f\">WHS index (on each day it changed)</text>\n", kLeft + 218, y + 28);
  return t + "</g>\n";
}

// The WHS index on every day of play that changed it, from the archive of every round.
struct WhsPoint {
  // Days since 1970-01-01.
  int64_t day;
  // In strokes, not tenths: 123 tenths become 12.3, to match the differentials on the value axis.
  double index;
};
// A change that left no index gives no point, so the line runs straight from the point before it
// to the one after.
std::vector<WhsPoint> whs_points_of(const WhsRecord& whs) {
  std::vector<WhsPoint> points;
  for (const DayIndex& d : whs.revisions)
    if (d.changed && d.index_tenths)
      points.push_back({std::chrono::sys_days{d.day}.time_since_epoch().count(), *d.index_tenths / 10.0});
  return points;
}

// What the chart shows, and where on the picture each of its values and days lies.
struct Plot {
  // A reference, so the slots given to plot_of must outlive the Plot.
  const Slots& history;
  Figures now;
  std::vector<TrendPoint> trend;
  WhsRecord whs;
  std::vector<WhsPoint> whs_points;
  DateAxis dates;
  ValueAxis values;
  // Placeholders until plot_of knows the axes.
  Scale x{0, 1, 0, 1}, y{0, 1, 0, 1};
};

Plot plot_of(const Slots& history, const std::vector<Round>& archive) {
  Plot p{history, figures_of(history), trend_of(history), whs_record(archive), {}, {}, {}};
  p.whs_points = whs_points_of(p.whs);
  // Start values beyond any real figure, so the first value taken replaces both.
  double lowest = 1e9, highest = -1e9;
  auto take = [&](double v) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  };
  for (const Round& s : history)
    if (!no_round(s)) take(s.differential);
  for (const TrendPoint& t : p.trend)
    if (t.figures.classic) take(t.figures.classic->index);
  // The trend is read as oldest first, and must not be empty. WHS points come from the whole
  // archive and may lie outside the dates of the slots, so the loop below widens the range for
  // them.
  int64_t first_day = p.trend.front().date.days().time_since_epoch().count();
  int64_t last_day = p.trend.back().date.days().time_since_epoch().count();
  for (const WhsPoint& w : p.whs_points) {
    take(w.index);
    first_day = std::min(first_day, w.day);
    last_day = std::max(last_day, w.day);
  }
  p.dates = date_axis(first_day, last_day);
  p.values = value_axis(lowest, highest);
  // The scales run between the ends of the axes, not the raw extremes, so the padding and whole
  // steps chosen there lie inside the frame.
  p.x = Scale{p.dates.lo, p.dates.hi, kLeft, kRight};
  // kBottom comes first so that higher values are drawn higher up. On an axis from 10 to 20, 15
  // lands at 380 + 5 * (56 - 380) / 10 = 218.
  p.y = Scale{p.values.lo, p.values.hi, kBottom, kTop};
  return p;
}

// The name comes from the golfer, so the title is escaped in both places where it is written.
std::string head(const Plot& p, const std::string& name) {
  const std::string title = name.empty() ? "Handicap trend" : "Handicap trend of " + name;
  std::string t = format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
      "font-family=\"sans-serif\">\n",
      kWidth, kHeight, kWidth, kHeight);
  t += "<title>" + xml_escaped(title) + "</title>\n";
  t += format("<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n", kWidth, kHeight);
  t += format("<text x=\"%.0f\" y=\"26\" font-size=\"18\" font-weight=\"bold\">%s</text>\n", kLeft,
              xml_escaped(title).c_str());
  const std::string latest = "classic index " + trimmed(index_text(p.now.classic->index)) +
                             (p.whs.now.index_tenths ? ", WHS index " + whs_index_text(*p.whs.now.index_tenths)
                                                     : ", no WHS index below three differentials") +
                             format(", from %d %s to ", p.now.held, p.now.held == 1 ? "round" : "rounds") +
                             iso_date(p.trend.back().date);
  t += format("<text x=\"%.0f\" y=\"45\" font-size=\"13\" fill=\"#333\">%s</text>\n", kLeft, latest.c_str());
  return t;
}

// Each axis is a group opened before its ticks and closed by the text of its title. Grid lines
// span the whole plot area, so they must be drawn before the index lines and rounds.
std::string axes(const Plot& p) {
  std::string t = "<g class=\"value-axis\" font-size=\"12\" fill=\"#333\">\n";
  for (const Tick& tick : p.values.ticks)
    t += format(
        "<line class=\"grid\" x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\" stroke=\"#ddd\"/>\n"
        "<text class=\"tick\" x=\"%.0f\" y=\"%.2f\" text-anchor=\"end\">%s</text>\n",
        kLeft, p.y.at(tick.value), kRight, p.y.at(tick.value), kLeft - 8, p.y.at(tick.value) + 4, tick.label.c_str());
  // A plus value lies below 0, where a better round does: the picture reads as the golfer does.
  const char* axis_title =
      p.values.lo < 0 ? "differential, index (+ below 0: better than scratch)" : "differential, index";
  // Turned about its own anchor point, which is halfway down the plot at (56 + 380) / 2 = 218, so
  // the title stays centred beside it.
  t += format("<text x=\"16\" y=\"%.0f\" text-anchor=\"middle\" transform=\"rotate(-90 16 %.0f)\">%s</text>\n</g>\n",
              (kTop + kBottom) / 2, (kTop + kBottom) / 2, axis_title);
  t += "<g class=\"date-axis\" font-size=\"12\" fill=\"#333\">\n";
  for (const Tick& tick : p.dates.ticks)
    t += format(
        "<line class=\"grid\" x1=\"%.2f\" y1=\"%.0f\" x2=\"%.2f\" y2=\"%.0f\" stroke=\"#ddd\"/>\n"
        "<text class=\"tick\" x=\"%.2f\" y=\"%.0f\" text-anchor=\"middle\">%s</text>\n",
        p.x.at(tick.value), kTop, p.x.at(tick.value), kBottom, p.x.at(tick.value), kBottom + 18, tick.label.c_str());
  t += format("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"middle\">date of the round</text>\n</g>\n",
              (kLeft + kRight) / 2, kBottom + 40);
  // The frame comes after the grid, to cover the ends of its lines.
  t += format("<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" stroke=\"#333\"/>\n", kLeft,
              kTop, kRight - kLeft, kBottom - kTop);
  return t;
}

// The classic line follows the dates of the slots, the WHS line the days it changed. The WHS line
// is left out when there are no points, as with too few rounds.
std::string index_lines(const Plot& p) {
  std::vector<double> cx, cy, wx, wy;
  for (const TrendPoint& t : p.trend)
    if (t.figures.classic) {
      cx.push_back(p.x.at(day_of(t.date)));
      cy.push_back(p.y.at(t.figures.classic->index));
    }
  for (const WhsPoint& w : p.whs_points) {
    wx.push_back(p.x.at(static_cast<double>(w.day)));
    wy.push_back(p.y.at(w.index));
  }
  std::string t = polyline("classic-index", kClassicColour, "", cx, cy);
  if (!wx.empty()) t += polyline("whs-index", kWhsColour, " stroke-dasharray=\"6 4\"", wx, wy);
  return t;
}

std::string round_points(const Plot& p) {
  std::string t = "<g class=\"rounds\" stroke=\"#333\" stroke-width=\"1.5\">\n";
  // Goes by slot number rather than by round, because classic_used is indexed by the same slots.
  for (int slot = 0; slot < kSlots; ++slot) {
    const Round& s = p.history[slot];
    if (no_round(s)) continue;
    const bool used = p.now.classic_used[slot];
    // The inner title is what a browser shows when the pointer rests on the circle.
    t += format(
        "<circle class=\"%s\" cx=\"%.2f\" cy=\"%.2f\" r=\"4\" fill=\"%s\"><title>%s: score %d, rating "
        "%.1f, slope %d, differential %.2f%s</title></circle>\n",
        used ? "round used" : "round", p.x.at(day_of(s.date)), p.y.at(s.differential), used ? "#333" : "white",
        iso_date(s).c_str(), s.score, s.rating, s.slope, s.differential, used ? " (the classic index uses it)" : "");
  }
  return t + "</g>\n";
}

}  // namespace

// The rounds come after the lines so that their circles stay visible where the two cross.
std::string chart_svg(const Slots& history, const std::vector<Round>& archive, const std::string& name) {
  const Plot p = plot_of(history, archive);
  return head(p, name) + axes(p) + index_lines(p) + round_points(p) + legend() + "</svg>\n";
}

// Refuses when the scores or the archive cannot be read or no round is held. Losses in reading do
// not stop the chart: it is still made, but with status 1.
Outcome chart(const std::string& dir, const std::string& file) {
  const RecordRead record = read_record(dir);
  if (!record.error.empty()) return failure(scores_path(dir) + ": cannot be read (" + record.error + ")");
  if (count_rounds(record.history) == 0) {
    // What was lost in reading goes before the message, as it may be why no round is left.
    Outcome none = failure(scores_path(dir) + ": no rounds recorded, so no chart");
    none.err = record.lost + none.err;
    return none;
  }
  // The slots alone would give the classic index, but the WHS line needs the archive, so no half
  // chart is drawn.
  if (!record.archive_error.empty()) return with_record_words(failure(record.archive_error), record);
  const std::string svg = chart_svg(record.history, record.archive, printable(stored_golfer_name(dir)));
  const int status = record.lost.empty() ? 0 : 1;
  if (file.empty() || file == "-") return Outcome{status, svg, record.notes + record.lost};
  // Files works on a folder and a name within it, so the path is split at its last slash:
  // "out/a.svg" gives "out" and "a.svg", "/a.svg" gives "/" and "a.svg", and "a.svg" gives "." and
  // itself.
  std::size_t slash = file.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  // A path ending in a slash, such as "out/", leaves no name.
  if (base.empty()) return failure(printable(file) + ": a folder, not a file to write");
  Files files(folder);
  if (const Stored s = files.store(base, svg); !s.stored()) {
    Outcome failed = failure(printable(file) + ": " + s.reason);
    failed.err = record.lost + failed.err;
    return failed;
  }
  // The picture is in the file, so standard output stays empty.
  return Outcome{status, "", record.notes + record.lost};
}

}  // namespace velk
