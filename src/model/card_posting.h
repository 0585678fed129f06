#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/round.h"
#include "model/tee.h"

namespace velk {

// A round posted from the scorecard: the hole scores as typed, from a tee of the tee file, with
// the index in effect on the round's day.
struct CardFigures {
  std::optional<int> index_tenths;      // in effect on the round's day; none yet
  std::optional<int> course_handicap;   // with an index (Rule 6.1, 6.1b)
  std::vector<int> holes;               // the holes played, numbered from 1
  std::vector<int> strokes;             // received on each (Appendix E); none without an index
  std::vector<int> most;                // the most that counts on each (Rule 3.1)
  int adjusted_gross = 0;
  int gross = 0;
};

// The figures of hole scores played from `tee` over `nine` (each 1 to kMostHoleScore or
// kNotHoledOut, one per hole of holes_played()).
CardFigures card_figures(const Tee& tee, Nine nine, std::span<const int> scores, std::optional<int> index_tenths);

// The round the card gives, on `date` with `pcc` and `type`: its adjusted gross score, the tee's
// rating, slope and par as they are today, and the card with the hole scores as typed. Why not,
// as a message says it, where the tee is not rated for those holes or a figure is out of a
// round's range.
std::string card_round(const Tee& tee, Nine nine, std::span<const int> scores, const CardFigures& figures, Date date,
                       int pcc, ScoreType type, Round& out);

}  // namespace velk
