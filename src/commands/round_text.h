#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/fields.h"
#include "model/round.h"

namespace velk {

// A round's date in ISO 8601, "2024-06-20".
std::string iso_date(const Round& s);

// Whether the round's date is one of the calendar's: the date field also takes 29 February in a
// year that has none.
bool calendar_date(const Round& round);

// A date written YYYY-MM-DD that the date field would take.
std::optional<Date> parse_iso_date(std::string_view text);

// The entry fields' values from a text that holds the value and nothing else: the fields
// themselves ignore what follows the characters they read, which in a file would hide a
// mistake. A rating may carry zeros after its tenth ("71.30").
std::optional<int16_t> whole_score(std::string_view text);
std::optional<float> whole_rating(std::string_view text);
std::optional<int16_t> whole_slope(std::string_view text);

}  // namespace velk
