#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "commands/outcome.h"
#include "model/figures.h"
#include "model/round.h"
#include "model/whs_record.h"

namespace velk {

// A course to convert the indexes for, as given on the command line, unchecked.
struct ReportCourse {
  std::optional<std::string> slope, rating, par;
  std::optional<std::string> holes = std::nullopt;  // 18 when not given
};

// The pars a course may have, of eighteen holes and of nine; its slope and rating lie in the
// ranges of a round's.
constexpr int kLeastPar = 50, kMostPar = 90;
constexpr int kLeastNineHolePar = 27, kMostNineHolePar = 45;

// The course, checked. Nine holes have a rating and a par of their own, and no classic course
// handicap.
struct Course {
  std::optional<int16_t> slope;
  std::optional<int> rating_tenths;
  std::optional<int> par;
  int holes = 18;
};

// The checked course, or the usage failure of `command` for a value out of its range.
std::optional<Outcome> read_course(const ReportCourse& given, const char* command, Course& course);

// What the report, its JSON and the club's table say of one golfer: the classic index from the
// twenty slots, the WHS index from the archive of every round.
struct GolferFigures {
  std::string name;  // as "name.fil" holds it, may be empty
  Figures figures;
  WhsRecord whs;
  std::optional<float> classic_course_handicap;  // with a slope and a classic index
  std::optional<int> whs_course_handicap;        // with a slope, a rating, a par and a WHS index
  std::optional<int> half_index_tenths;          // what a nine-hole course handicap takes
};
GolferFigures golfer_figures(const Slots& twenty, const std::vector<Round>& archive, std::string name,
                             const Course& course);

// The indexes as the report writes them: "13.82" and "+2.19", "12.7" and "+1.2".
std::string classic_index_shown(const Figures& f);  // empty without one
std::string whs_index_shown(const WhsStanding& w);  // empty without one
// How a cap is named in a report and its JSON: "none", "soft", "hard".
const char* cap_name(WhsCap cap);

// The same figures for a script: a plus index or handicap a negative number, none null. The
// keys never change; later versions may add some.
nlohmann::ordered_json figures_json(const GolferFigures& g);
// A classic index as the number it is shown as: 13.82, a plus index -2.19.
double classic_index_number(const Figures& f);

// JSON as text, with invalid UTF-8 in a name or a path replaced rather than refused.
std::string json_text(const nlohmann::ordered_json& j, int indent);

}  // namespace velk
