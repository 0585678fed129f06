#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/round.h"
#include "model/tee.h"

namespace velk {

// A round posted from the scorecard: the hole scores as typed, from a tee of the tee file, with
// the index in effect on the round's day.
struct CardFigures {
  std::optional<int> index_tenths;     // in effect on the round's day; none yet
  std::optional<int> course_handicap;  // with an index (Rule 6.1, 6.1b)
  std::vector<int> holes;              // the holes played, numbered from 1
  std::vector<int> strokes;            // received on each (Appendix E); none without an index
  std::vector<int> most;               // the most that counts on each (Rule 3.1)
  int adjusted_gross = 0;
  std::optional<int> gross;  // none where a hole was not holed out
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

// A round of a batch given with its hole scores, from a tee of the tee file.
struct CardRow {
  std::size_t row = 0;  // its place among the batch's rounds
  Tee tee;
  Nine nine = Nine::kAll;
  std::vector<int> scores;  // of the holes played, in order
  // The row's own score stands and is only checked; otherwise the row holds its date, holes, pcc
  // and type alone, and its score waits on the index in effect on its day.
  bool score_given = false;
};

// What settling a batch's cards found.
struct CardsSettled {
  std::vector<std::pair<std::size_t, int>> differing;        // rows whose own score is not their cards' sum
  std::optional<std::pair<std::size_t, std::string>> fault;  // a row that gives no round, and why
};

// Settles the cards of `rows`, a batch to be merged into `archive`, in the order of their days: a
// row whose score waits gets the round its card gives, with the index in effect on its day over
// the archive and the batch's new rounds before it; a row whose own score was given is checked.
// A waiting row the archive holds already (the same day, holes, pcc, type, tee and hole scores)
// becomes that round, so that a batch given twice records nothing the second time.
CardsSettled settle_cards(const std::vector<Round>& archive, std::vector<Round>& rows, std::span<const CardRow> cards);

}  // namespace velk
