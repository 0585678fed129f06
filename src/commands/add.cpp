#include "commands/add.h"

#include <vector>

#include "commands/import.h"
#include "model/round_text.h"

namespace velk {

Outcome add_round(const std::string& dir, const AddedRound& given, std::chrono::year_month_day today) {
  Round round;
  const std::string holes = given.holes.value_or("18"), pcc = given.pcc.value_or("0");
  if (std::string why = archived_round_of({given.date, holes, given.score, given.rating, given.slope, pcc}, round);
      !why.empty())
    return failure(why);
  // The screens take these dates; a round typed today was played on a day that exists.
  if (std::string odd = no_calendar_date(round); !odd.empty()) return failure("the date " + odd);
  if (std::string odd = after_today(round, today); !odd.empty()) return failure("the date " + odd);
  std::string warnings;
  if (std::string odd = odd_round(round); !odd.empty()) warnings = "velk: " + odd + "\n";
  // A round typed is a round played, as on the screens: the same figures twice are two rounds.
  return record_rounds(dir, {round}, warnings, Rows::kTyped);
}

}  // namespace velk
