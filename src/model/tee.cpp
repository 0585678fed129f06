/*
 * Works out what a round from a given tee is played to: its holes, par, rating, course handicap,
 * strokes per hole and the most that counts on each. holes_played sets the order the per-hole
 * vectors share, so entry k means the same hole in each of them. A round's scores pass through
 * strokes_received and most_that_counts before adjusted_gross adds them up.
 */
#include "model/tee.h"

#include <algorithm>

#include "model/whs.h"

namespace velk {

std::vector<int> holes_played(const Tee& tee, Nine nine) {
  int first = 1, last = tee.holes;
  if (nine == Nine::kFront) last = 9;
  if (nine == Nine::kBack) first = 10, last = 18;
  std::vector<int> holes;
  // The second bound keeps to the holes the tee has: the back nine of a nine-hole tee gives an
  // empty list.
  for (int h = first; h <= last && h <= tee.holes; ++h) holes.push_back(h);
  return holes;
}

int par_of(const Tee& tee, Nine nine) {
  int par = 0;
  for (int h : holes_played(tee, nine)) par += tee.pars[static_cast<std::size_t>(h - 1)];
  return par;
}

std::optional<NineRating> rating_of(const Tee& tee, Nine nine) {
  switch (nine) {
    // A nine-hole tee keeps its only rating in front, so all of its holes are rated by that.
    case Nine::kAll: return tee.holes == 9 ? tee.front : tee.eighteen;
    case Nine::kFront: return tee.front;
    case Nine::kBack: return tee.holes == 18 ? tee.back : std::nullopt;
  }
  return std::nullopt;
}

namespace {

// Nine holes are played to a nine's figures: a course of nine holes always, and one nine of an
// eighteen-hole course.
bool nine_holes(const Tee& tee, Nine nine) { return tee.holes == 9 || nine != Nine::kAll; }

}  // namespace

std::optional<int> tee_course_handicap(const Tee& tee, Nine nine, int index_tenths) {
  const std::optional<NineRating> r = rating_of(tee, nine);
  if (!r) return std::nullopt;
  const int par = par_of(tee, nine);
  if (nine_holes(tee, nine)) return whs_nine_hole_course_handicap(index_tenths, r->slope, r->rating_tenths, par);
  return whs_course_handicap(index_tenths, static_cast<int16_t>(r->slope), r->rating_tenths, par);
}

std::vector<int> strokes_received(const Tee& tee, Nine nine, int course_handicap) {
  const std::vector<int> holes = holes_played(tee, nine);
  const int n = static_cast<int>(holes.size());
  // Each hole's place among the holes played, by stroke index: 1 for the hardest.
  std::vector<int> order(holes.size());
  for (std::size_t k = 0; k < holes.size(); ++k) order[k] = static_cast<int>(k);
  // order lists positions from hardest to easiest and place turns that round: stroke indexes 7, 3,
  // 11 give order 1, 0, 2 and places 2, 1, 3.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return tee.stroke_index[static_cast<std::size_t>(holes[a] - 1)] <
           tee.stroke_index[static_cast<std::size_t>(holes[b] - 1)];
  });
  std::vector<int> place(holes.size());
  for (int k = 0; k < n; ++k) place[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = k + 1;
  const int given = course_handicap < 0 ? -course_handicap : course_handicap;
  std::vector<int> strokes(holes.size());
  for (std::size_t k = 0; k < holes.size(); ++k) {
    // A plus handicap's strokes go back from the easiest hole, the highest stroke index, up.
    const int rank = course_handicap < 0 ? n + 1 - place[k] : place[k];
    // Every hole gets the whole rounds and the first given % n ranks one more: 20 over 18 holes is
    // 2 strokes on ranks 1 and 2 and 1 elsewhere. A handicap of -2 gives -1 on the two easiest
    // holes.
    const int s = given / n + (rank <= given % n ? 1 : 0);
    strokes[k] = course_handicap < 0 ? -s : s;
  }
  return strokes;
}

std::vector<int> most_that_counts(const Tee& tee, Nine nine, std::optional<int> course_handicap) {
  const std::vector<int> holes = holes_played(tee, nine);
  std::vector<int> most(holes.size());
  const std::vector<int> strokes =
      course_handicap ? strokes_received(tee, nine, *course_handicap) : std::vector<int>(holes.size(), 0);
  for (std::size_t k = 0; k < holes.size(); ++k) {
    const int par = tee.pars[static_cast<std::size_t>(holes[k] - 1)];
    // A par 4 with one stroke received counts at most 7, and at most 9 while there is no course
    // handicap.
    most[k] = course_handicap ? par + 2 + strokes[k] : par + 5;
  }
  return most;
}

int adjusted_gross(std::span<const int> scores, std::span<const int> most) {
  int total = 0;
  for (std::size_t k = 0; k < scores.size() && k < most.size(); ++k)
    total += scores[k] == kNotHoledOut ? most[k] : std::min(scores[k], most[k]);
  return total;
}

}  // namespace velk
