/*
 * Turns the scorecard columns of an import row into a CardRow, either to settle a score the row
 * lacks or to check one it gives. Both ways find the tee through ImportTees, then have holes_given
 * work out which holes were played and read their scores. waiting_round answers with a reason when
 * the row must be refused, and an empty text means success; checking_card drops the reason and
 * gives no card instead.
 */
#include "commands/import_card.h"

#include <algorithm>

#include "base/format.h"
#include "base/text.h"
#include "model/tee_text.h"
#include "model/whs.h"

namespace velk {
namespace {

// Which holes the scores are of: all eighteen, or holes 1 to 9 or 10 to 18 of a nine; the
// scores themselves in the order of holes_played().
std::string holes_given(const Tee& tee, const std::array<std::string_view, 18>& holes, Nine& nine,
                        std::vector<int>& scores) {
  // Nine scores in holes 10 to 18 make front 0 and back 9: the back nine of an 18-hole tee, but
  // refused for a 9-hole one. Nine in holes 1 to 9 are all of a 9-hole tee and the front of an
  // 18-hole one.
  int front = 0, back = 0;
  for (std::size_t h = 0; h < 18; ++h)
    if (!holes[h].empty()) ++(h < 9 ? front : back);
  if (front == 9 && back == 9 && tee.holes == 18)
    nine = Nine::kAll;
  else if (front == 9 && back == 0)
    nine = tee.holes == 9 ? Nine::kAll : Nine::kFront;
  else if (front == 0 && back == 9 && tee.holes == 18)
    nine = Nine::kBack;
  else
    return format(
        "%d hole scores where %s has %d holes (or 9 of them: holes 1 to 9 or 10 to 18); every hole must be "
        "played, since the Rules' treatment of 10 to 17 holes needs expected scores that are not published",
        front + back, tee_title(tee).c_str(), tee.holes);
  // Holes are numbered from 1 and the array from 0, hence h - 1. A refusal part way leaves the
  // scores read so far in `scores`.
  for (int h : holes_played(tee, nine)) {
    const std::optional<int> s = hole_score_of(holes[static_cast<std::size_t>(h - 1)]);
    if (!s || *s == 0)
      return format("the score of hole %d '", h) + echoed(holes[static_cast<std::size_t>(h - 1)]) +
             format("' is not a whole number from 1 to %d or x", kMostHoleScore);
    scores.push_back(*s);
  }
  return {};
}

}  // namespace

std::string ImportTees::find(std::string_view course, std::string_view tee, std::string_view gender, Tee& found) {
  // The result is kept even when the read failed, so later rows get the same answer without
  // another read.
  if (!read_) read_ = read_tee_file(path_);
  if (!read_->error.empty()) return read_->error;
  if (read_->missing) return read_->shown + ": there is no tee file; 'velk tees import FILE' makes one";
  if (gender != "" && gender != "m" && gender != "f") return "the gender '" + echoed(gender) + "' is not m or f";
  // The check above leaves only an empty text, "m" or "f", so one character holds the whole
  // gender, with '\0' for none given.
  const TeeName name{std::string(course), std::string(tee), gender.empty() ? '\0' : gender[0]};
  const Tee* t = nullptr;
  if (std::string why = find_tee(read_->tees, name, t); !why.empty()) return read_->shown + ": " + why;
  found = *t;
  return {};
}

bool RowCard::has_holes() const {
  return std::any_of(card.holes.begin(), card.holes.end(), [](std::string_view h) { return !h.empty(); });
}

std::string waiting_round(const RoundFields& f, const RowCard& row, ImportTees& tees, Round& out, CardRow& card,
                          std::vector<std::string>& warnings) {
  Date date;
  if (std::string why = read_date(f.date, date); !why.empty()) return why;
  int pcc = 0;
  if (std::string why = read_pcc(f.pcc, pcc); !why.empty()) return why;
  const std::optional<ScoreType> type = score_type_of(row.card.type);
  if (!type) return "the type '" + echoed(row.card.type) + "' is not home, away or competition";
  if (std::string why = tees.find(row.card.course, row.card.tee, row.card.gender, card.tee); !why.empty())
    return "the row gives hole scores and no score, and its tee cannot be found: " + why;
  if (std::string why = holes_given(card.tee, row.card.holes, card.nine, card.scores); !why.empty()) return why;
  const std::optional<NineRating> rated = rating_of(card.tee, card.nine);
  if (!rated) return tee_title(card.tee) + " has no rating and slope for those holes";
  const int holes = static_cast<int>(card.scores.size());
  // The holes column may be empty, but a filled one must agree: 9 beside eighteen hole scores
  // refuses the row.
  if (std::optional<int> given = whole_holes(f.holes); !f.holes.empty() && (!given || *given != holes))
    return "the holes '" + echoed(f.holes) + format("' are not the %d the hole scores are of", holes);
  // The tee's figures of today stand; a row's own that differ are named.
  if (!row.rating.empty() && whole_nine_hole_rating_tenths(row.rating) != rated->rating_tenths &&
      (!whole_rating(row.rating) || rating_tenths(*whole_rating(row.rating)) != rated->rating_tenths))
    warnings.push_back("the rating '" + echoed(row.rating) + "' is not the tee's, " +
                       tenths_text(rated->rating_tenths) + ", which is recorded");
  // A differing slope only warns; the row goes on with the tee's own.
  if (!row.slope.empty() && whole_slope(row.slope) != rated->slope)
    warnings.push_back("the slope '" + echoed(row.slope) + "' is not the tee's, " + std::to_string(rated->slope) +
                       ", which is recorded");
  // Set only once nothing can refuse the row any more, so a refused row leaves `out` untouched,
  // though `card` may be partly filled by then.
  out = Round{};
  out.date = date;
  out.holes = static_cast<int16_t>(holes);
  out.pcc = static_cast<int16_t>(pcc);
  out.type = *type;
  card.score_given = false;
  return {};
}

std::optional<CardRow> checking_card(const Round& round, const RowCard& row, ImportTees& tees) {
  // Asked first, so that a row without hole scores never causes the tee file to be read.
  if (!row.has_holes()) return std::nullopt;
  CardRow card;
  // A tee the file does not hold leaves the row as it is: its score stands unchecked.
  if (!tees.find(row.card.course, row.card.tee, row.card.gender, card.tee).empty()) return std::nullopt;
  // Hole scores that are incomplete or unreadable only forgo the check; the reason is discarded
  // and the row is not refused.
  if (!holes_given(card.tee, row.card.holes, card.nine, card.scores).empty()) return std::nullopt;
  if (static_cast<int>(card.scores.size()) != round.holes || !rating_of(card.tee, card.nine)) return std::nullopt;
  card.score_given = true;
  return card;
}

}  // namespace velk
