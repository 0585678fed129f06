#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/round.h"

namespace velk {

// One tee of one course, for one gender, as the tee file rates it: what a round played from it
// needs for a course handicap and for the most that counts on each hole.
constexpr int kMostHoles = 18;

// A nine's own rating and slope, where the tee is rated for nine holes.
struct NineRating {
  int rating_tenths = 0;  // 27.0 to 45.0
  int slope = 0;          // 55 to 155
};

struct Tee {
  std::string course, tee;  // as the file writes them; matched regardless of case
  char gender = 'm';        // 'm' or 'f': the ratings differ by gender
  int holes = 18;           // 18, or 9 for a course of nine holes only
  // The eighteen holes' rating and slope; none for a course of nine holes.
  std::optional<NineRating> eighteen;          // (60.0 to 90.0 for eighteen holes)
  int par = 0;                                 // of every hole the tee has
  std::optional<NineRating> front, back;       // a course of nine holes has its front alone
  std::array<int, kMostHoles> pars{};          // of holes 1 to `holes`, 3 to 6 each
  std::array<int, kMostHoles> stroke_index{};  // a permutation of 1 to `holes`
};

// Which holes a round was played over.
enum class Nine { kAll, kFront, kBack };

// The holes of a round over `nine` (numbered from 1), and their pars and stroke indexes.
std::vector<int> holes_played(const Tee& tee, Nine nine);
int par_of(const Tee& tee, Nine nine);
// The rating and slope a round over `nine` is played to; none where the tee is not rated so.
std::optional<NineRating> rating_of(const Tee& tee, Nine nine);

// The course handicap of a round from this tee for an index (Rule 6.1): the index x slope / 113
// + (rating - par), a whole number with a half up; for nine holes the nine's figures and half
// the index (Rule 6.1b). None where the tee is not rated for those holes.
std::optional<int> tee_course_handicap(const Tee& tee, Nine nine, int index_tenths);

// The strokes each hole played receives (Appendix E): the course handicap's strokes go to the
// holes in the order of their stroke indexes, one each, then round again from the first; a plus
// handicap gives strokes back from the highest stroke index down. On nine holes of an
// eighteen-hole course, the nine's holes take them in the order of their own stroke indexes.
// Negative for a stroke given back. One figure per hole of holes_played(), in that order.
std::vector<int> strokes_received(const Tee& tee, Nine nine, int course_handicap);

// The most that counts on each hole played (Rule 3.1): net double bogey, par + 2 + the strokes
// received, with an index in effect; par + 5 with none yet.
std::vector<int> most_that_counts(const Tee& tee, Nine nine, std::optional<int> course_handicap);

// The adjusted gross score of hole scores (each as typed, in the order of holes_played()): each
// hole's score, but at most what counts there; a hole not holed out counts as that most.
int adjusted_gross(std::span<const int> scores, std::span<const int> most);

}  // namespace velk
