#include "commands/chart.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <sstream>

#include "commands/chart_axes.h"
#include "support/fixtures.h"
#include "support/program.h"
#include "support/records.h"

namespace velk {
namespace {

using test::played;
using test::read_file;
using test::TempDir;
using test::write_file;

// The text is only what stands directly inside this element, not inside its children. The
// parent_class is the class of the immediate parent, and is empty for the root or a parent without
// a class.
struct Element {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::string text;
  std::string parent_class;
};

// The document's elements in order, as a conforming XML parser reads them; empty when it is
// not well-formed.
struct Parsed {
  bool ok = false;
  std::string error;
  std::vector<Element> elements;
};

Parsed parse_xml(const std::string& doc) {
  struct State {
    Parsed p;
    // Indexes and not pointers, because adding an element can move the whole vector.
    std::vector<std::size_t> open;  // indexes of the open elements
  } st;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &st);
  // Expat takes plain C function pointers, so these lambdas capture nothing and reach the state
  // through the user data pointer set above.
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attrs) {
        auto* s = static_cast<State*>(data);
        Element e;
        e.name = name;
        // Expat passes names and values in turn, ended by a null pointer, hence the step of two.
        for (int k = 0; attrs[k]; k += 2) e.attrs[attrs[k]] = attrs[k + 1];
        if (!s->open.empty()) {
          // This refers into the vector that push_back may reallocate, so it is used up before the
          // new element is added.
          auto& parent = s->p.elements[s->open.back()].attrs;
          e.parent_class = parent.count("class") ? parent["class"] : "";
        }
        s->p.elements.push_back(e);
        s->open.push_back(s->p.elements.size() - 1);
      },
      [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
  // One run of text can arrive in several pieces, for instance around an escaped character, and no
  // piece is null-terminated. So each is appended by its length.
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int len) {
    auto* s = static_cast<State*>(data);
    if (!s->open.empty()) s->p.elements[s->open.back()].text.append(text, static_cast<std::size_t>(len));
  });
  // The final 1 marks this as the last of the input, which makes an element left open an error.
  st.p.ok = XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
  if (!st.p.ok) st.p.error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return st.p;
}

// Throws if the attribute is missing or does not start with a number, which fails the test that
// asked.
double number(const Element& e, const char* attr) { return std::stod(e.attrs.at(attr)); }

// Days since 1 January 1970, so 2 January 1970 is 1. Date positions on the axis are compared in
// this unit.
double day_of(int yr, int mn, int da) {
  using namespace std::chrono;
  return static_cast<double>(sys_days{year{yr} / month{static_cast<unsigned>(mn)} / day{static_cast<unsigned>(da)}}
                                 .time_since_epoch()
                                 .count());
}

// "Jun 2026" or "2026": the first day of that month or year.
double day_of_label(const std::string& label) {
  // A month label has its year from the fifth character on: "Jun 2026" gives 2026 and m = 5, so 1
  // June 2026. A label that starts with no month name is read as a bare year.
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m)
    if (label.starts_with(months[m])) return day_of(std::stoi(label.substr(4)), m + 1, 1);
  return day_of(std::stoi(label), 1, 1);
}

// A value axis's label as a golfer reads it: "+2" is a plus handicap, 2 below scratch.
double handicap_of_label(const std::string& label) {
  EXPECT_FALSE(label.starts_with("-")) << "a plus value is labelled with its plus sign";
  return label.starts_with("+") ? -std::stod(label.substr(1)) : std::stod(label);
}

// value -> coordinate, fitted through the axis's ticks: each grid line with its label.
struct Fit {
  double a = 0, b = 0;  // coordinate = a + b * value
  double at(double v) const { return a + b * v; }
  double value(double c) const { return (c - a) / b; }
};

Fit fit_axis(const Parsed& p, const std::string& axis, const char* coord, bool dates) {
  std::vector<double> coords, values;
  for (const Element& e : p.elements) {
    if (e.parent_class != axis) continue;
    if (e.name == "line" && e.attrs.count("class") && e.attrs.at("class") == "grid") coords.push_back(number(e, coord));
    if (e.name == "text" && e.attrs.count("class") && e.attrs.at("class") == "tick")
      values.push_back(dates ? day_of_label(e.text) : handicap_of_label(e.text));
  }
  EXPECT_EQ(coords.size(), values.size()) << axis;
  EXPECT_GE(coords.size(), 2u) << axis;
  if (coords.size() < 2 || coords.size() != values.size()) return {};
  Fit f;
  f.b = (coords.back() - coords.front()) / (values.back() - values.front());
  f.a = coords.front() - f.b * values.front();
  for (std::size_t k = 0; k < coords.size(); ++k)
    EXPECT_NEAR(f.at(values[k]), coords[k], 0.06) << axis << " tick " << k << " is off the line of the others";
  return f;
}

// Splits on white space, then on the comma: "10,20 30,40" gives (10, 20) and (30, 40).
std::vector<std::pair<double, double>> points_of(const Element& polyline) {
  std::vector<std::pair<double, double>> pts;
  std::stringstream ss(polyline.attrs.at("points"));
  for (std::string pair; ss >> pair;) {
    auto comma = pair.find(',');
    pts.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  return pts;
}

// The class has to match as a whole, so "round" does not find "round used". The result points into
// p and is valid only as long as p is.
const Element* find(const Parsed& p, const std::string& name, const std::string& cls) {
  for (const Element& e : p.elements)
    if (e.name == name && e.attrs.count("class") && e.attrs.at("class") == cls) return &e;
  return nullptr;
}

// With "-" as the file the drawing comes back in the outcome's output. An empty name leaves
// name.fil unwritten.
std::string chart_of(const std::string& scores, const std::string& name = "Pat Golfer") {
  TempDir dir;
  write_file(dir.path() + "/scores", scores);
  if (!name.empty()) write_file(dir.path() + "/name.fil", name + "\n");
  Outcome o = chart(dir.path(), "-");
  EXPECT_EQ(o.status, 0) << o.err;
  return o.out;
}

TEST(Chart, EachRoundIsAPointWhereTheAxesSayItsDataIs) {
  const std::string svg = chart_of(test::sample_scores());
  Parsed p = parse_xml(svg);
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.elements[0].name, "svg");
  EXPECT_EQ(p.elements[0].attrs["xmlns"], "http://www.w3.org/2000/svg");

  const Fit x = fit_axis(p, "date-axis", "x1", true), y = fit_axis(p, "value-axis", "y1", false);
  // The example record, as stored: date, differential; the two highest of twelve are the
  // ones the classic index leaves out.
  struct ExampleRound {
    int year, month, day;
    double diff;
    bool used;
  };
  const ExampleRound rounds[] = {
      {2026, 10, 11, 14.74, true}, {2026, 9, 27, 12.61, true}, {2026, 9, 13, 16.04, true}, {2026, 8, 30, 15.51, true},
      {2026, 8, 16, 16.78, false}, {2026, 8, 2, 10.74, true},  {2026, 7, 19, 15.63, true}, {2026, 7, 5, 15.00, true},
      {2026, 6, 21, 19.49, false}, {2026, 6, 7, 14.56, true},  {2026, 5, 24, 16.51, true}, {2026, 5, 10, 12.66, true},
  };
  std::vector<const Element*> points;
  for (const Element& e : p.elements)
    if (e.name == "circle" && e.parent_class == "rounds") points.push_back(&e);
  ASSERT_EQ(points.size(), std::size(rounds));
  for (std::size_t k = 0; k < points.size(); ++k) {
    const ExampleRound& r = rounds[k];
    EXPECT_NEAR(number(*points[k], "cx"), x.at(day_of(r.year, r.month, r.day)), 0.06) << "round " << k;
    EXPECT_NEAR(number(*points[k], "cy"), y.at(r.diff), 0.06) << "round " << k;
    EXPECT_EQ(points[k]->attrs.at("class"), r.used ? "round used" : "round") << "round " << k;
    // The marks differ to the eye too, not only to a parser.
    EXPECT_EQ(points[k]->attrs.at("fill") == "white", !r.used) << "round " << k;
  }
}

TEST(Chart, BothIndexesAsTheyStoodOnEachDate) {
  Parsed p = parse_xml(chart_of(test::sample_scores()));
  ASSERT_TRUE(p.ok) << p.error;
  const Fit x = fit_axis(p, "date-axis", "x1", true), y = fit_axis(p, "value-axis", "y1", false);
  const Element* classic = find(p, "polyline", "classic-index");
  const Element* whs = find(p, "polyline", "whs-index");
  ASSERT_TRUE(classic && whs);
  auto c = points_of(*classic), w = points_of(*whs);
  // The classic index: one point for each of the twelve dates. The WHS index: from the third
  // round on, on each of the ten days that changed it (10.7, 11.7, 12.7, -, 11.7, -, 12.7, -, 12.0,
  // 12.7): seven.
  ASSERT_EQ(c.size(), 12u);
  ASSERT_EQ(w.size(), 7u);
  EXPECT_NEAR(c.front().first, x.at(day_of(2026, 5, 10)), 0.06);
  EXPECT_NEAR(w.front().first, x.at(day_of(2026, 6, 7)), 0.06);
  EXPECT_NEAR(c.back().first, x.at(day_of(2026, 10, 11)), 0.06);
  EXPECT_NEAR(w.back().first, c.back().first, 0.06);
  // The first round alone: 12.66 x 0.96 = 12.15. Three rounds: the lowest WHS differential,
  // 12.7, less 2.0. All twelve: the figures of the report, 13.82 and 12.7.
  EXPECT_NEAR(y.value(c.front().second), 12.15, 0.01);
  EXPECT_NEAR(y.value(w.front().second), 10.7, 0.01);
  EXPECT_NEAR(y.value(c.back().second), 13.82, 0.01);
  EXPECT_NEAR(y.value(w.back().second), 12.7, 0.01);
}

// A plus handicap is drawn as golfers read it: below 0, labelled with its plus sign, and the
// title's figure where the line ends.
TEST(Chart, APlusIndexReadsAsTheTitleSaysIt) {
  // Differentials -2.17, -3.47 and 0.00: a classic index of +3.33 and a WHS estimate of +5.5.
  Parsed p = parse_xml(
      chart_of(test::typed_scores({test::played(2024, 6, 1, 70, 72.5f, 130), test::played(2024, 6, 2, 69, 72.5f, 114),
                                   test::played(2024, 6, 3, 72, 72.0f, 113)})));
  ASSERT_TRUE(p.ok) << p.error;
  std::string said;
  for (const Element& e : p.elements)
    if (e.name == "text") said += e.text + "\n";
  EXPECT_NE(said.find("classic index +3.33, WHS index +5.5"), std::string::npos) << said;
  EXPECT_NE(said.find("+ below 0: better than scratch"), std::string::npos) << said;
  const Fit y = fit_axis(p, "value-axis", "y1", false);
  auto c = points_of(*find(p, "polyline", "classic-index")), w = points_of(*find(p, "polyline", "whs-index"));
  EXPECT_NEAR(y.value(c.back().second), -3.33, 0.01);
  EXPECT_NEAR(y.value(w.back().second), -5.5, 0.01);
  EXPECT_LT(y.at(0), y.at(-3.33)) << "a plus index lies below 0 on the picture";
}

// The elements and attributes refused here are ways for an SVG to run code or refer to something
// outside itself. The records also stretch the date axis: a span of no days at all, and one of
// forty years, both of which still need two ticks or more.
TEST(Chart, SelfContained) {
  // A name that XML must escape, on one day's rounds and on rounds years apart.
  for (const std::string& scores :
       {test::typed_scores({played(2026, 6, 1, 85, 72.0f, 113), played(2026, 6, 1, 90, 72.0f, 113)}),
        test::typed_scores(test::random_rounds(7, 20)),
        test::typed_scores({played(1990, 1, 1, 85, 72.0f, 113), played(2030, 6, 1, 90, 72.0f, 113)})}) {
    const std::string svg = chart_of(scores, "Pat <&> \"Golfer\"");
    Parsed p = parse_xml(svg);
    ASSERT_TRUE(p.ok) << p.error << "\n" << svg;
    for (const Element& e : p.elements) {
      EXPECT_NE(e.name, "script");
      EXPECT_NE(e.name, "image");
      EXPECT_NE(e.name, "style");
      EXPECT_NE(e.name, "foreignObject");
      for (const auto& [name, value] : e.attrs) {
        EXPECT_EQ(name.find("href"), std::string::npos) << name;
        EXPECT_FALSE(name.starts_with("on")) << name;
        EXPECT_EQ(value.find("url("), std::string::npos) << value;
      }
    }
    EXPECT_EQ(p.elements[1].name, "title");
    // The parser has already undone the escapes, so the name is compared as it was typed.
    EXPECT_EQ(p.elements[1].text, "Handicap trend of Pat <&> \"Golfer\"");
    fit_axis(p, "date-axis", "x1", true);
    fit_axis(p, "value-axis", "y1", false);
  }
}

TEST(Chart, TheReadmePictureIsTheProgramsOwn) {
  // docs/pictures/trend.svg is drawn from the example record by the program; draw it again
  // with `velk -C DIR chart docs/pictures/trend.svg` where DIR holds sample.scores as "scores"
  // and "Pat Golfer" in name.fil.
  EXPECT_EQ(test::source_file("docs/pictures/trend.svg"), chart_of(test::sample_scores()));
}

TEST(Chart, WritesTheFileWholeOrNotAtAll) {
  TempDir dir;
  write_file(dir.path() + "/scores", test::sample_scores());
  const std::string out = dir.path() + "/trend.svg";
  write_file(out, "old");
  Outcome o = chart(dir.path(), out);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out + o.err, "");
  EXPECT_TRUE(parse_xml(read_file(out)).ok);

  TempDir empty;
  o = chart(empty.path(), empty.path() + "/trend.svg");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "velk: " + empty.path() + "/scores: no rounds recorded, so no chart\n");
  EXPECT_TRUE(test::names_in(empty.path()).empty());

  o = chart(dir.path(), dir.path() + "/no/such/folder/trend.svg");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "velk: " + dir.path() + "/no/such/folder/trend.svg: No such file or directory\n");
}

}  // namespace
}  // namespace velk
