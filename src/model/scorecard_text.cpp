/*
 * Reads and writes the scorecard columns of a round as text. take_card_fields checks the columns
 * one after another, gathers them in a local Scorecard and attaches it to the round at the end;
 * append_card_columns writes them back in a fixed order. The type is kept on the round itself, the
 * other columns on its card. An empty column means the value was not said, which is stored as 0,
 * an empty name or kUnsaid.
 */
#include "model/scorecard_text.h"

#include "base/format.h"
#include "base/text.h"

namespace velk {
namespace {

std::string quoted(std::string_view t) { return "'" + echoed(t) + "'"; }

// A CSV field: in double quotes where it holds a comma, a quote or a line end.
void append_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  // A quote inside the field is doubled, so a"b is written as "a""b".
  for (char ch : text) out += ch == '"' ? std::string_view("\"\"") : std::string_view(&ch, 1);
  out += '"';
}

// A course's or tee's name: one line of printable text, not too long.
bool fit_name(std::string_view name) {
  if (name.size() > kLongestCourseName) return false;
  // The bytes are taken as unsigned: with a signed char, those from 0x80 up would be negative,
  // fall below 0x20 and have accented letters refused.
  for (unsigned char ch : name)
    if (ch < 0x20 || ch == 0x7f) return false;
  return true;
}

std::optional<int> whole_number(std::string_view t, int least, int most) {
  // At most four digits keep v within 9999, so it cannot overflow before the range check.
  if (t.empty() || t.size() > 4) return std::nullopt;
  int v = 0;
  for (char ch : t) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  if (v < least || v > most) return std::nullopt;
  return v;
}

// Which holes a round's hole scores are typed for, or why they fit none of its ways.
std::string check_holes(const std::array<int8_t, 18>& holes, int round_holes) {
  int typed = 0, front = 0;
  for (int h = 0; h < 18; ++h)
    if (holes[static_cast<std::size_t>(h)] != 0) ++typed, front += h < 9;
  if (typed == 0) return {};
  if (round_holes == 18 && typed == 18) return {};
  // Nine scores must fill one nine: front is 9 for holes 1 to 9 and 0 for holes 10 to 18. Scores
  // on holes 1 to 8 and 10 give 8 and are refused.
  if (round_holes == 9 && typed == 9 && (front == 9 || front == 0)) return {};
  return format("%d hole scores where a round of %d holes has %d (holes 1 to 9 or 10 to 18 for nine)", typed,
                round_holes, round_holes);
}

}  // namespace

std::string_view score_type_text(ScoreType type) {
  switch (type) {
    case ScoreType::kHome: return "home";
    case ScoreType::kAway: return "away";
    case ScoreType::kCompetition: return "competition";
    case ScoreType::kUnsaid: break;
  }
  return "";
}

std::optional<ScoreType> score_type_of(std::string_view text) {
  const std::string t = trimmed(text);
  // Searches the words score_type_text writes, so the two stay inverse; empty text matches
  // kUnsaid. A new type has to be added to this list as well as to the switch.
  for (ScoreType type : {ScoreType::kUnsaid, ScoreType::kHome, ScoreType::kAway, ScoreType::kCompetition})
    if (t == score_type_text(type)) return type;
  return std::nullopt;
}

std::string hole_score_text(int score) {
  if (score == 0) return {};
  if (score == kNotHoledOut) return "x";
  return std::to_string(score);
}

std::optional<int> hole_score_of(std::string_view text) {
  if (text.empty()) return 0;
  if (text == "x" || text == "X") return kNotHoledOut;
  // Zeros go first so that they don't count towards whole_number's four characters: "00007" is 7.
  // The last character stays, so "0" is still refused as below 1.
  std::string_view t = text;
  while (t.size() > 1 && t.front() == '0') t.remove_prefix(1);
  return whole_number(t, 1, kMostHoleScore);
}

// round.holes must be set before the call, since check_holes reads it. The type is stored at once,
// so a later column's message can leave it changed, while the card is attached only when every
// column has passed.
std::string take_card_fields(const CardFields& f, Round& round) {
  const auto type = score_type_of(f.type);
  if (!type) return "the type " + quoted(f.type) + " is not home, away or competition";
  round.type = *type;
  Scorecard card;
  if (!fit_name(f.course)) return "the course " + quoted(f.course) + " is not a name of at most 60 characters";
  if (!fit_name(f.tee)) return "the tee " + quoted(f.tee) + " is not a name of at most 60 characters";
  card.course = std::string(f.course);
  card.tee = std::string(f.tee);
  if (f.gender == "m" || f.gender == "f")
    card.gender = f.gender[0];
  else if (!f.gender.empty())
    return "the gender " + quoted(f.gender) + " is not m or f";
  if (!f.par.empty()) {
    const auto par = whole_number(f.par, 27, 90);
    if (!par) return "the par " + quoted(f.par) + " is not a whole number from 27 to 90";
    card.par = static_cast<int16_t>(*par);
  }
  for (std::size_t h = 0; h < 18; ++h) {
    const auto score = hole_score_of(f.holes[h]);
    if (!score) return format("the score of hole %zu ", h + 1) + quoted(f.holes[h]) + " is not 1 to 20 or x";
    card.holes[h] = static_cast<int8_t>(*score);
  }
  if (std::string why = check_holes(card.holes, round.holes); !why.empty()) return why;
  // With no card column filled, round.card is left alone; a type by itself makes no card.
  if (card.course.empty() && card.tee.empty() && card.gender == 0 && card.par == 0 && !card.has_holes()) return {};
  round.card = CardRef(card);
  return {};
}

void append_card_columns(std::string& out, const Round& round) {
  // A round without a card borrows this empty one, so all 23 columns are still written and the
  // line keeps its width.
  const Scorecard none;
  const Scorecard& c = round.card ? *round.card : none;
  out += ',';
  append_field(out, c.course);
  out += ',';
  append_field(out, c.tee);
  out += ',';
  if (c.gender) out += c.gender;
  out += ',';
  out += score_type_text(round.type);
  out += ',';
  if (c.par) out += std::to_string(c.par);
  for (int8_t h : c.holes) {
    out += ',';
    out += hole_score_text(h);
  }
}

}  // namespace velk
