#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/round.h"

namespace velk {

// The scorecard's columns of a round as text, in files and on the command line.

// "home", "away", "competition", or empty for a score whose type was not said.
std::string_view score_type_text(ScoreType type);
std::optional<ScoreType> score_type_of(std::string_view text);

// A hole's score as written: empty for none, "x" for a hole not holed out, else 1 to 20.
std::string hole_score_text(int score);
std::optional<int> hole_score_of(std::string_view text);  // 0 for empty

// The longest course or tee name VELK keeps: a name is one line of text.
constexpr std::size_t kLongestCourseName = 60;

// A round's scorecard columns as text, each trimmed.
struct CardFields {
  std::string_view course, tee, gender, type, par;
  std::array<std::string_view, 18> holes{};
};
// Takes the fields into `round` (its type, and its card where any of them says one), or says why
// they cannot be taken, as a message says it. Hole scores must be those of the holes the round
// was played over: all eighteen, or holes 1 to 9 or 10 to 18 of a nine-hole round.
std::string take_card_fields(const CardFields& fields, Round& round);

// The columns of `round` after its first six, each as a CSV field (quoted where it must be).
void append_card_columns(std::string& out, const Round& round);

}  // namespace velk
