/*
 * Turns a course typed on the command line into checked numbers, and a golfer's rounds into the
 * figures shown for him as text and JSON. read_course() comes first, since golfer_figures() relies
 * on the combinations it lets through. The classic figures come from the twenty slots and the WHS
 * figures from the archive, each with a course handicap only where the course and an index allow
 * one. figures_json() and the text helpers then only format the result.
 */
#include "commands/golfer_figures.h"

#include <cstdlib>

#include "base/format.h"
#include "base/text.h"
#include "model/card_cells.h"
#include "model/classic_index.h"
#include "model/round_text.h"
#include "model/whs.h"

namespace velk {
namespace {

// Two digits at most after the leading zeros, so the sum cannot overflow: "072" gives 72, while
// "-72", "72.0" and "172" give nothing.
std::optional<int> whole_par(std::string_view text, int lowest, int highest) {
  const std::string t = without_leading_zeros(text);
  if (t.empty() || t.size() > 2) return std::nullopt;
  int v = 0;
  for (char ch : t) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  if (v < lowest || v > highest) return std::nullopt;
  return v;
}

// A whole number as printf rounds it for the screen, without the sign of a negative zero.
int shown_whole(float value) {
  // printf rounds an exact half to the even number: 10.5 gives 10 and 11.5 gives 12.
  int n = static_cast<int>(std::strtol(format("%.0f", value).c_str(), nullptr, 10));
  return n == 0 ? 0 : n;
}

}  // namespace

// Values go into `c` as they are read, so after a failure it may be half filled. The holes come
// first because they choose the ranges for rating and par.
std::optional<Outcome> read_course(const ReportCourse& given, const char* command, Course& c) {
  if (given.holes) {
    const std::optional<int> holes = whole_holes(*given.holes);
    if (!holes)
      return usage_failure(
          "invalid holes '" + echoed(*given.holes) + format("': %d or %d", kFullRoundHoles, kNineHoles), command);
    c.holes = *holes;
  }
  const bool nine = c.holes == kNineHoles;
  // The assignment is meant: it stores the result, and an empty one is the failure.
  if (given.slope && !(c.slope = whole_slope(*given.slope)))
    return usage_failure(
        "invalid slope '" + echoed(*given.slope) + "': a whole number from " + range_text(kLeastSlope, kMostSlope),
        command);
  if (given.rating) {
    if (nine) {
      c.rating_tenths = whole_nine_hole_rating_tenths(*given.rating);
    } else if (const std::optional<float> rating = whole_rating(*given.rating)) {
      c.rating_tenths = rating_tenths(*rating);
    }
    if (!c.rating_tenths)
      return usage_failure(
          "invalid rating '" + echoed(*given.rating) + "': " +
              (nine ? tenths_range_text(kLeastNineHoleRatingTenths, kMostNineHoleRatingTenths) +
                          ", with at most one decimal, for nine holes"
                    : tenths_range_text(kLeastRatingTenths, kMostRatingTenths) + ", with at most one decimal"),
          command);
  }
  if (given.par && !(c.par = nine ? whole_par(*given.par, kLeastNineHolePar, kMostNineHolePar)
                                  : whole_par(*given.par, kLeastPar, kMostPar)))
    return usage_failure(
        "invalid par '" + echoed(*given.par) + "': " +
            (nine ? "a whole number from " + range_text(kLeastNineHolePar, kMostNineHolePar) + ", for nine holes"
                  : "a whole number from " + range_text(kLeastPar, kMostPar)),
        command);
  if (nine && !(c.rating_tenths && c.par && c.slope))
    return usage_failure("--holes=9 goes with --slope, --rating and --par", command);
  // For eighteen holes a slope alone is enough, as the classic course handicap needs no more. Past
  // this check a rating implies a par and a slope.
  if ((c.rating_tenths || c.par) && !(c.rating_tenths && c.par && c.slope))
    return usage_failure("--rating and --par go together, and with --slope", command);
  return std::nullopt;
}

GolferFigures golfer_figures(const Slots& twenty, const std::vector<Round>& archive, std::string name,
                             const Course& course) {
  GolferFigures g;
  g.name = std::move(name);
  g.figures = figures_of(twenty);
  g.whs = whs_record(archive);
  const std::optional<int>& whs_index = g.whs.now.index_tenths;
  // The classic index has no course handicap for nine holes.
  if (course.slope && g.figures.classic && course.holes == 18)
    g.classic_course_handicap = course_handicap(*course.slope, g.figures.classic->index);
  // The par is dereferenced below without a test, so a course with a rating must have one, as
  // read_course() ensures.
  if (course.slope && course.rating_tenths && whs_index) {
    if (course.holes == 9) {
      g.half_index_tenths = half_index_tenths(*whs_index);
      g.whs_course_handicap =
          whs_nine_hole_course_handicap(*whs_index, *course.slope, *course.rating_tenths, *course.par);
    } else {
      g.whs_course_handicap = whs_course_handicap(*whs_index, *course.slope, *course.rating_tenths, *course.par);
    }
  }
  return g;
}

std::string classic_index_shown(const Figures& f) { return f.classic ? trimmed(index_text(f.classic->index)) : ""; }

std::string whs_index_shown(const WhsStanding& w) { return w.index_tenths ? whs_index_text(*w.index_tenths) : ""; }

const char* cap_name(WhsCap cap) {
  switch (cap) {
    case WhsCap::kSoft: return "soft";
    case WhsCap::kHard: return "hard";
    case WhsCap::kNone: break;
  }
  return "none";
}

double classic_index_number(const Figures& f) {
  // Going through the text gives the nearest double to the two decimals shown; a float widened
  // directly would carry extra digits into the JSON. The caller must have checked that there is a
  // classic index.
  const double n = std::strtod(format("%.2f", f.classic->index).c_str(), nullptr);
  // A value such as -0.004 prints as "-0.00" and reads back as negative zero, which compares equal
  // to 0 and becomes a plain 0.0.
  return n == 0 ? 0.0 : n;
}

nlohmann::ordered_json figures_json(const GolferFigures& g) {
  using json = nlohmann::ordered_json;
  // An ordered_json keeps its keys as inserted, so the order of these assignments is the order in
  // the output.
  json out;
  out["name"] = g.name;
  out["rounds"] = g.figures.held;
  json classic, whs;
  classic["index"] = g.figures.classic ? json(classic_index_number(g.figures)) : json(nullptr);
  classic["course_handicap"] =
      g.classic_course_handicap ? json(shown_whole(*g.classic_course_handicap)) : json(nullptr);
  const WhsStanding& now = g.whs.now;
  // Tenths become a decimal number: 127 gives 12.7, and -12, a plus index, gives -1.2.
  whs["index"] = now.index_tenths ? json(*now.index_tenths / 10.0) : json(nullptr);
  whs["course_handicap"] = g.whs_course_handicap ? json(*g.whs_course_handicap) : json(nullptr);
  whs["low_index"] = now.low_index_tenths ? json(*now.low_index_tenths / 10.0) : json(nullptr);
  whs["cap"] = cap_name(now.cap);
  whs["exceptional"] = now.exceptional_tenths / 10.0;
  out["classic"] = std::move(classic);
  out["whs"] = std::move(whs);
  return out;
}

std::string json_text(const nlohmann::ordered_json& j, int indent) {
  // The default error handler would throw on invalid UTF-8. The JSON writer of the history drops
  // the last character, so the text must end in exactly one newline.
  return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace velk
