#include "model/card_posting.h"

#include <memory>

#include "model/round_text.h"
#include "model/whs.h"

namespace velk {

CardFigures card_figures(const Tee& tee, Nine nine, std::span<const int> scores, std::optional<int> index_tenths) {
  CardFigures f;
  f.index_tenths = index_tenths;
  f.holes = holes_played(tee, nine);
  if (index_tenths) f.course_handicap = tee_course_handicap(tee, nine, *index_tenths);
  if (f.course_handicap) f.strokes = strokes_received(tee, nine, *f.course_handicap);
  // With an index but no rating for these holes there is no net double bogey to reckon; the round
  // is refused then (card_round), so par + 5 here never reaches a record.
  f.most = most_that_counts(tee, nine, f.course_handicap);
  f.adjusted_gross = adjusted_gross(scores, f.most);
  f.gross = gross_of(scores, f.most);
  return f;
}

namespace {

const char* holes_named(const Tee& tee, Nine nine) {
  if (nine == Nine::kFront && tee.holes == 18) return "the front nine";
  if (nine == Nine::kBack) return "the back nine";
  return tee.holes == 9 ? "its nine holes" : "eighteen holes";
}

}  // namespace

std::string card_round(const Tee& tee, Nine nine, std::span<const int> scores, const CardFigures& figures, Date date,
                       int pcc, ScoreType type, Round& out) {
  const std::optional<NineRating> rated = rating_of(tee, nine);
  if (!rated) return "the tee '" + tee.course + "/" + tee.tee + "' is not rated for " + holes_named(tee, nine);
  const std::string score = std::to_string(figures.adjusted_gross), rating = tenths_text(rated->rating_tenths),
                    slope = std::to_string(rated->slope), holes = std::to_string(figures.holes.size()),
                    day = iso_date(date), conditions = std::to_string(pcc);
  Round r;
  if (std::string why = archived_round_of({day, holes, score, rating, slope, conditions}, r); !why.empty()) return why;
  auto card = std::make_shared<Scorecard>();
  card->course = tee.course;
  card->tee = tee.tee;
  card->gender = tee.gender;
  card->par = static_cast<int16_t>(par_of(tee, nine));
  for (std::size_t k = 0; k < figures.holes.size() && k < scores.size(); ++k)
    card->holes[static_cast<std::size_t>(figures.holes[k] - 1)] = static_cast<int8_t>(scores[k]);
  r.card = std::move(card);
  r.type = type;
  out = std::move(r);
  return {};
}

}  // namespace velk
