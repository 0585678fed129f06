#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/fields.h"
#include "model/round.h"
#include "model/whs_record.h"

namespace velk {

// A round's date in ISO 8601, "2024-06-20".
std::string iso_date(const Round& round);

// Whether the round's date is one of the calendar's: the date field also takes 29 February in a
// year that has none.
bool calendar_date(const Round& round);
// What is wrong with a round's date, as a message says it, or empty: "2023-02-29 is no calendar
// date (2023 has no 29 February)"; "2099-12-31 is after today, 2027-01-02".
std::string no_calendar_date(const Round& round);
std::string after_today(const Round& round, std::chrono::year_month_day today);

// A range as the messages and the help say it: "55 to 155"; of tenths, "60.0 to 90.0".
std::string range_text(int least, int most);
std::string tenths_range_text(int least_tenths, int most_tenths);

// A round's date (YYYY-MM-DD) and playing conditions from their text, or why not, as a message
// says it ("the pcc '4' is not a whole number from -1 to 3").
std::string read_date(std::string_view text, Date& out);
std::string read_pcc(std::string_view text, int& out);

// A round's fields as text, each trimmed, with the date written YYYY-MM-DD.
struct RoundFields {
  std::string_view date, holes, score, rating, slope, pcc;
};
// The archived round the fields give, or why they give none, as a message says it ("the score
// '8' is not a whole number from 9 to 32767 for nine holes").
std::string archived_round_of(const RoundFields& fields, Round& out);

}  // namespace velk
