/*
 * Converts tees between lines of the tee file and Tee values, and looks a tee up by name. tee_of
 * checks a line's fields and fills a Tee, reading the holes before the ratings because the number
 * of holes decides which ratings are required; tee_line writes the same 46 columns back.
 * tee_name_of splits a typed name, and find_tee matches it against the loaded tees. Functions that
 * can refuse a text return the message, or an empty string on success, except tee_name_of, which
 * returns nothing.
 */
#include "model/tee_text.h"

#include <algorithm>
#include <array>

#include "base/format.h"
#include "base/text.h"
#include "model/round_text.h"
#include "model/scorecard_text.h"
#include "model/whs.h"

namespace velk {
namespace {

std::string quoted(std::string_view t) { return "'" + echoed(t) + "'"; }

std::optional<int> whole(std::string_view t, int least, int most) {
  const std::string digits = without_leading_zeros(t);
  // Counted after the leading zeros are gone, so "007" passes as 7, and three digits are too few
  // to overflow v.
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int v = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  if (v < least || v > most) return std::nullopt;
  return v;
}

char lowered(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// Only the letters A to Z are folded; other bytes must match exactly. The sizes are compared first
// because std::equal reads as many characters of b as a has.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

// A nine's or the eighteen holes' rating and slope: both or neither.
std::string rating_and_slope(std::string_view rating, std::string_view slope, bool nine, const char* which,
                             std::optional<NineRating>& out) {
  // An unrated set is no error here: out stays empty, and tee_of decides whether this tee can do
  // without it.
  if (rating.empty() && slope.empty()) return {};
  std::optional<int> tenths;
  if (nine)
    tenths = whole_nine_hole_rating_tenths(rating);
  else if (auto r = whole_rating(rating))
    tenths = rating_tenths(*r);
  if (!tenths)
    return std::string("the ") + which + " rating " + quoted(rating) + " is not from " +
           (nine ? "27.0 to 45.0" : "60.0 to 90.0") + " with at most one decimal";
  const auto s = whole_slope(slope);
  if (!s) return std::string("the ") + which + " slope " + quoted(slope) + " is not a whole number from 55 to 155";
  out = NineRating{*tenths, *s};
  return {};
}

// The holes' pars and stroke indexes: 18 of each, or the first 9 alone.
std::string holes_of(const std::vector<std::string_view>& f, Tee& t) {
  // Fields 10 to 27 are the pars and 28 to 45 the stroke indexes, so these two ranges are holes 10
  // to 18. One filled field among them makes the tee an eighteen-hole one, and then every hole
  // must be given. The fixed positions rely on tee_of having checked the field count.
  const bool nine = std::all_of(f.begin() + 19, f.begin() + 28, [](std::string_view v) { return v.empty(); }) &&
                    std::all_of(f.begin() + 37, f.begin() + 46, [](std::string_view v) { return v.empty(); });
  t.holes = nine ? 9 : 18;
  std::array<bool, kMostHoles> seen{};
  for (int h = 0; h < t.holes; ++h) {
    const auto par = whole(f[static_cast<std::size_t>(10 + h)], 3, 6);
    if (!par)
      return format("the par of hole %d ", h + 1) + quoted(f[static_cast<std::size_t>(10 + h)]) + " is not 3 to 6";
    const auto si = whole(f[static_cast<std::size_t>(28 + h)], 1, t.holes);
    // Each index lies within 1 to t.holes and none may repeat, so once the loop ends they are a
    // permutation, which strokes_received needs to rank the holes. The test of si comes first
    // because seen is indexed by its value.
    if (!si || seen[static_cast<std::size_t>(*si - 1)])
      return format("the stroke indexes are not each of 1 to %d once (hole %d: ", t.holes, h + 1) +
             quoted(f[static_cast<std::size_t>(28 + h)]) + ")";
    seen[static_cast<std::size_t>(*si - 1)] = true;
    t.pars[static_cast<std::size_t>(h)] = *par;
    t.stroke_index[static_cast<std::size_t>(h)] = *si;
  }
  return {};
}

}  // namespace

std::string tee_of(const std::vector<std::string_view>& f, Tee& t) {
  if (f.size() != kTeeFields)
    return format("%zu %s where a tee has %zu", f.size(), f.size() == 1 ? "field" : "fields", kTeeFields);
  // Clears whatever the caller's tee held, so ratings left empty on this line do not keep old
  // figures. After a message t may be partly filled.
  t = Tee{};
  if (f[0].empty() || f[0].size() > kLongestCourseName || f[0].find('/') != std::string_view::npos)
    return "the course " + quoted(f[0]) + " is not a name of 1 to 60 characters without a slash";
  if (f[1].empty() || f[1].size() > kLongestCourseName)
    return "the tee " + quoted(f[1]) + " is not a name of 1 to 60 characters";
  t.course = std::string(f[0]);
  t.tee = std::string(f[1]);
  if (f[2] != "m" && f[2] != "f") return "the gender " + quoted(f[2]) + " is not m or f";
  t.gender = f[2][0];
  if (std::string why = holes_of(f, t); !why.empty()) return why;
  if (std::string why = rating_and_slope(f[3], f[4], false, "eighteen holes'", t.eighteen); !why.empty()) return why;
  if (std::string why = rating_and_slope(f[6], f[7], true, "front nine's", t.front); !why.empty()) return why;
  if (std::string why = rating_and_slope(f[8], f[9], true, "back nine's", t.back); !why.empty()) return why;
  // t.holes was set by holes_of, so these rules can tell the two kinds of tee apart. An
  // eighteen-hole tee may lack either nine's rating; a nine-hole tee has its front's and no other.
  if (t.holes == 18 && !t.eighteen) return "an eighteen-hole tee has no rating and slope for its eighteen holes";
  if (t.holes == 9 && (t.eighteen || t.back))
    return "a course of nine holes is rated by its front nine's figures alone";
  if (t.holes == 9 && !t.front) return "a course of nine holes has no rating and slope for its nine";
  // The par column has to agree with the holes just read: eighteen holes adding up to 72 are
  // refused with 71 in the column, and the message gives 72.
  const int sum = par_of(t, Nine::kAll);
  const auto par = whole(f[5], 27, 90);
  if (!par || *par != sum) return "the par " + quoted(f[5]) + format(" is not the holes' pars added up, %d", sum);
  t.par = *par;
  return {};
}

std::string tee_line(const Tee& t) {
  auto field = [](std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string q = "\"";
    for (char ch : text) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
  };
  // A missing rating still yields its comma, two empty fields, so the columns after it keep their
  // places.
  auto rated = [](const std::optional<NineRating>& r) {
    return r ? tenths_text(r->rating_tenths) + "," + std::to_string(r->slope) : std::string(",");
  };
  std::string line = field(t.course) + "," + field(t.tee) + "," + std::string(1, t.gender) + "," + rated(t.eighteen) +
                     "," + std::to_string(t.par) + "," + rated(t.front) + "," + rated(t.back);
  // Holes the tee lacks are written empty rather than as their stored 0, since holes_of takes a
  // tee for nine holes only where those fields are empty.
  for (int h = 0; h < kMostHoles; ++h)
    line += "," + (h < t.holes ? std::to_string(t.pars[static_cast<std::size_t>(h)]) : "");
  for (int h = 0; h < kMostHoles; ++h)
    line += "," + (h < t.holes ? std::to_string(t.stroke_index[static_cast<std::size_t>(h)]) : "");
  return line;
}

bool same_tee(const Tee& a, const Tee& b) {
  return a.gender == b.gender && same_name(a.course, b.course) && same_name(a.tee, b.tee);
}

// Gives nothing when there is no slash or when either side is empty after trimming. The gender
// stays 0, not said, for the caller to fill in.
std::optional<TeeName> tee_name_of(std::string_view text) {
  const std::size_t slash = text.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  TeeName n{trimmed(text.substr(0, slash)), trimmed(text.substr(slash + 1)), 0};
  if (n.course.empty() || n.tee.empty()) return std::nullopt;
  return n;
}

std::string find_tee(const std::vector<Tee>& tees, const TeeName& name, const Tee*& found) {
  found = nullptr;
  int matches = 0;
  // The search runs through the whole list instead of stopping at the first match, so that a name
  // fitting more than one tee is noticed. Without a gender in the name, either one matches.
  for (const Tee& t : tees)
    if (same_name(t.course, name.course) && same_name(t.tee, name.tee) && (!name.gender || t.gender == name.gender)) {
      found = &t;
      ++matches;
    }
  const std::string named = "'" + echoed(name.course + "/" + name.tee) + "'";
  if (matches == 0)
    return "no tee " + named + (name.gender ? std::string(" for ") + (name.gender == 'm' ? "men" : "women") : "") +
           " in the tee file";
  if (matches > 1) {
    // An ambiguous name must not hand back the last match, so found is non-null only on success.
    // It then points into tees and holds only while that vector is neither changed nor destroyed.
    found = nullptr;
    return "the tee " + named + " is rated for men and for women: say which with --gender=m or --gender=f";
  }
  return {};
}

}  // namespace velk
