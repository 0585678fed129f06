/*
 * Turns hole scores typed from a scorecard into rounds for the archive. card_figures reckons the
 * adjusted gross score under a given index, and card_round builds the round and its card from
 * those figures. settle_cards does this for a batch: it first sets aside rows the archive already
 * holds, then lets whs_record walk the archive plus the new rows and prices each waiting row in
 * the callback, where the index for that round is known.
 */
#include "model/card_posting.h"

#include <memory>
#include <unordered_map>

#include "model/batch.h"
#include "model/round_text.h"
#include "model/whs.h"
#include "model/whs_record.h"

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
  int gross = 0;
  // Once a hole was not holed out the sum sticks at -1: scores of 4, kNotHoledOut, 5 run 4, -1, -1
  // and leave the gross unset, as does an empty list.
  for (int s : scores) gross = s == kNotHoledOut || gross < 0 ? -1 : gross + s;
  if (gross > 0) f.gross = gross;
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
  // The figures go through the archive's own text reader, so a card's round meets the same checks;
  // on a refusal `out` is left untouched.
  if (std::string why = archived_round_of({day, holes, score, rating, slope, conditions}, r); !why.empty()) return why;
  Scorecard card;
  card.course = tee.course;
  card.tee = tee.tee;
  card.gender = tee.gender;
  card.par = static_cast<int16_t>(par_of(tee, nine));
  // Holes are numbered from 1 and the array from 0, so hole 10 lands at index 9; holes not played
  // keep their 0.
  for (std::size_t k = 0; k < figures.holes.size() && k < scores.size(); ++k)
    card.holes[static_cast<std::size_t>(figures.holes[k] - 1)] = static_cast<int8_t>(scores[k]);
  r.card = CardRef(card);
  r.type = type;
  out = std::move(r);
  return {};
}

namespace {

// What makes a round posted from a card the same round: its day, holes, pcc, type, tee and scores.
std::string card_key(const Round& r, const Scorecard& card) {
  // Score, rating and slope stay out of the key because a waiting row doesn't have them yet. The
  // NULs keep course and tee apart, so "ab" with "c" differs from "a" with "bc".
  std::string key = iso_date(r.date) + "," + std::to_string(r.holes) + "," + std::to_string(r.pcc) + "," +
                    std::to_string(static_cast<int>(r.type)) + "," + card.course + '\0' + card.tee + '\0' + card.gender;
  for (int8_t h : card.holes) key += static_cast<char>(h);
  return key;
}

// Par is left at 0, which is harmless only because card_key does not read it.
Scorecard card_of(const CardRow& c, const std::vector<int>& holes) {
  Scorecard card;
  card.course = c.tee.course;
  card.tee = c.tee.tee;
  card.gender = c.tee.gender;
  for (std::size_t k = 0; k < holes.size() && k < c.scores.size(); ++k)
    card.holes[static_cast<std::size_t>(holes[k] - 1)] = static_cast<int8_t>(c.scores[k]);
  return card;
}

}  // namespace

CardsSettled settle_cards(const std::vector<Round>& archive, std::vector<Round>& rows, std::span<const CardRow> cards) {
  CardsSettled settled;
  std::vector<const CardRow*> card_at(rows.size(), nullptr);
  // Each CardRow's row must be a valid index into `rows`.
  for (const CardRow& c : cards) card_at[c.row] = &c;
  std::unordered_multimap<std::string, std::size_t> posted;
  for (std::size_t k = 0; k < archive.size(); ++k)
    if (archive[k].card && archive[k].card->has_holes()) posted.emplace(card_key(archive[k], *archive[k].card), k);
  std::vector<bool> held(rows.size());
  for (const CardRow& c : cards) {
    if (c.score_given) continue;
    const auto it = posted.find(card_key(rows[c.row], card_of(c, holes_played(c.tee, c.nine))));
    if (it == posted.end()) continue;
    rows[c.row] = archive[it->second];
    held[c.row] = true;
    // Each archived round absorbs one row: with two alike in the archive and three in the batch,
    // the third is still new.
    posted.erase(it);
  }
  const std::vector<bool> already = recorded_already(archive, rows);
  std::vector<Round> walked = archive;
  std::vector<std::size_t> row_of;
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (!held[r] && !already[r]) {
      // The archive fills the front of `walked`, so with 100 archived rounds position 102 is
      // row_of[2].
      row_of.push_back(r);
      walked.push_back(rows[r]);
    }
  whs_record(walked, [&](std::size_t pos, std::optional<int> index_tenths) {
    // After the first fault the rest of the walk does nothing, so that fault is the one reported.
    if (pos < archive.size() || settled.fault) return;
    const std::size_t r = row_of[pos - archive.size()];
    const CardRow* c = card_at[r];
    if (!c) return;
    const CardFigures f = card_figures(c->tee, c->nine, c->scores, index_tenths);
    if (c->score_given) {
      if (f.adjusted_gross != rows[r].score) settled.differing.emplace_back(r, f.adjusted_gross);
      return;
    }
    Round posted_round;
    if (std::string why =
            card_round(c->tee, c->nine, c->scores, f, rows[r].date, rows[r].pcc, rows[r].type, posted_round);
        !why.empty()) {
      settled.fault = std::pair{r, why};
      return;
    }
    // The copy must come before the move, which empties posted_round for the walked list.
    rows[r] = posted_round;
    walked[pos] = std::move(posted_round);
  });
  return settled;
}

}  // namespace velk
