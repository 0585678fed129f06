/*
 * Records one round, either from figures typed in full or from the hole scores of a card. Both
 * ways check the given text step by step, stop at the first problem with a failure, and end in
 * record_rounds. The helpers that check text return nothing when all is well and write their
 * result through a reference. For a card, the tee and nine are settled before the hole scores, and
 * the figures are worked out inside a callback that record_rounds runs with the archive.
 */
#include "commands/add.h"

#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "commands/import.h"
#include "commands/tees.h"
#include "model/card_posting.h"
#include "model/round_text.h"
#include "model/scorecard_text.h"
#include "model/whs.h"
#include "model/whs_record.h"

namespace velk {
namespace {

// No type given leaves kUnsaid, but a text that itself reads as kUnsaid is refused, so whatever
// the golfer typed is either used or reported.
std::optional<Outcome> type_of(const std::optional<std::string>& given, ScoreType& type) {
  type = ScoreType::kUnsaid;
  if (!given) return std::nullopt;
  const std::optional<ScoreType> t = score_type_of(trimmed(*given));
  if (!t || *t == ScoreType::kUnsaid)
    return failure("the type '" + echoed(*given) + "' is not home, away or competition");
  type = *t;
  return std::nullopt;
}

// Which holes of the tee the card is of.
std::optional<Outcome> nine_of(const Tee& tee, const std::optional<std::string>& given, Nine& nine) {
  nine = Nine::kAll;
  if (!given) return std::nullopt;
  if (*given != "front" && *given != "back") return failure("the nine '" + echoed(*given) + "' is not front or back");
  // A course of nine holes is its front nine.
  if (tee.holes == 9 && *given == "back")
    return failure(tee_title(tee) + " is a course of nine holes: it has no back nine");
  // With nine holes and "front" the value stays kAll, since the front nine is then the whole tee.
  // Only an 18-hole tee is split.
  if (tee.holes == 18) nine = *given == "front" ? Nine::kFront : Nine::kBack;
  return std::nullopt;
}

// Appends to `scores`, which the caller passes in empty. The messages count positions in the given
// list, not holes of the course: on a back nine, "hole score 1" is the tenth hole.
std::optional<Outcome> hole_scores_of(const std::vector<std::string>& given, std::size_t holes,
                                      std::vector<int>& scores) {
  if (given.size() != holes)
    return failure(format("%zu hole scores are needed, one for each hole played; %zu were given", holes, given.size()));
  for (std::size_t k = 0; k < given.size(); ++k) {
    const std::string text = trimmed(given[k]);
    const std::optional<int> s = hole_score_of(text);
    // A score that reads as 0 is not taken; it falls through to the refusals below, like text that
    // does not read at all.
    if (s && *s != 0) {
      scores.push_back(*s);
      continue;
    }
    if (text.empty() || text == "0" || text == "-")
      return failure(
          format("hole score %zu: every hole must be played; a round of 10 to 17 holes is not posted, since ", k + 1) +
          "the Rules' treatment of it needs expected scores that are not published");
    return failure(format("hole score %zu '", k + 1) + echoed(given[k]) +
                   format("' is not a whole number from 1 to %d or x", kMostHoleScore));
  }
  return std::nullopt;
}

// What the card came to: its figures and the holes whose scores did not count as played.
std::string figures_text(const Tee& tee, const std::string& day, const std::vector<int>& scores, const CardFigures& f) {
  std::string t = tee_title(tee) + ", " + day + ": ";
  // The course handicap is read on the strength of the index alone, so CardFigures must set both
  // or neither.
  if (f.index_tenths)
    t += "index in effect " + whs_index_text(*f.index_tenths) + ", course handicap " +
         whole_handicap_text(*f.course_handicap) + "\n";
  else
    t += "no index in effect: each hole counts at most par + 5\n";
  std::string capped;
  for (std::size_t k = 0; k < scores.size(); ++k) {
    // Only holes that count other than as played are listed. The mark for a hole not holed out is
    // tested first because it is no number of strokes to compare. A 9 on hole 4 where at most 7
    // counts adds " hole 4 counts 7 for 9".
    if (scores[k] != kNotHoledOut && scores[k] <= f.most[k]) continue;
    capped += format("%s hole %d counts %d", capped.empty() ? "" : ",", f.holes[k], f.most[k]);
    capped += scores[k] == kNotHoledOut ? std::string(" (not holed out)") : format(" for %d", scores[k]);
  }
  t += format("adjusted gross score %d", f.adjusted_gross) +
       (f.gross ? format(" (gross %d)", *f.gross) : std::string(" (no gross score: not every hole was holed out)"));
  return t + (capped.empty() ? "" : ":" + capped) + "\n";
}

}  // namespace

Outcome add_round(const std::string& dir, const AddedRound& given, std::chrono::year_month_day today) {
  Round round;
  // The defaults are given as text so that they pass through the same checks as typed values.
  const std::string holes = given.holes.value_or("18"), pcc = given.pcc.value_or("0");
  if (std::string why = archived_round_of({given.date, holes, given.score, given.rating, given.slope, pcc}, round);
      !why.empty())
    return failure(why);
  if (auto wrong = type_of(given.type, round.type)) return *wrong;
  // The screens take these dates; a round typed today was played on a day that exists.
  if (std::string odd = no_calendar_date(round); !odd.empty()) return failure("the date " + odd);
  if (std::string odd = after_today(round, today); !odd.empty()) return failure("the date " + odd);
  std::string warnings;
  // Odd figures only warn: the round is still recorded, and the warning goes along to
  // record_rounds.
  if (std::string odd = odd_round(round); !odd.empty()) warnings = "velk: " + odd + "\n";
  // A round typed is a round played, as on the screens: the same figures twice are two rounds.
  return record_rounds(dir, {round}, warnings, Rows::kTyped);
}

Outcome add_from_card(const std::string& dir, const std::string& tee_path, const CardGiven& card,
                      std::chrono::year_month_day today) {
  // Holds only the date at first, which is all the date checks need; the callback below fills in
  // the round once the archive is known.
  Round day;
  if (std::string why = read_date(card.date, day.date); !why.empty()) return failure(why);
  if (std::string odd = no_calendar_date(day); !odd.empty()) return failure("the date " + odd);
  if (std::string odd = after_today(day, today); !odd.empty()) return failure("the date " + odd);
  int pcc = 0;
  if (std::string why = read_pcc(card.pcc.value_or("0"), pcc); !why.empty()) return failure(why);
  ScoreType type = ScoreType::kUnsaid;
  if (auto wrong = type_of(card.type, type)) return *wrong;
  const TeesRead tees = read_tee_file(tee_path);
  Tee tee;
  if (auto refused = find_named_tee(tees, card.tee, card.gender, tee)) return *refused;
  Nine nine = Nine::kAll;
  if (auto wrong = nine_of(tee, card.nine, nine)) return *wrong;
  // Some tees may be rated for 18 holes but not for a single nine, so this is asked about the
  // chosen holes.
  if (!rating_of(tee, nine))
    return failure(tees.shown + ": " + tee_title(tee) + " has no rating and slope for those holes");
  std::vector<int> scores;
  if (auto wrong = hole_scores_of(card.holes, holes_played(tee, nine).size(), scores)) return *wrong;

  // The index in effect on the round's day is the archive's as it stands under the lock.
  std::string said;
  // The callback may refuse by returning a reason. On success it has written the finished round to
  // rounds[0] and left the figures in `said`, which is captured by reference and read after the
  // call.
  const Outcome o = record_rounds(
      dir, {day}, "", Rows::kTyped,
      [&](const std::vector<Round>& archive, std::vector<Round>& rounds) -> std::optional<std::string> {
        const CardFigures f = card_figures(tee, nine, scores, index_in_effect_on(whs_record(archive), day.date));
        if (std::string why = card_round(tee, nine, scores, f, day.date, pcc, type, rounds[0]); !why.empty())
          return why;
        said = figures_text(tee, iso_date(day.date), scores, f);
        return std::nullopt;
      });
  // The figures are shown only when recording ended with status 0. Faults met while reading the
  // tee file are passed on either way.
  if (o.status != 0) return with_faults(o, tees.lost);
  return with_faults(Outcome{o.status, said + o.out, o.err}, tees.lost);
}

}  // namespace velk
