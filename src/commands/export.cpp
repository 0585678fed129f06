#include "commands/export.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "base/format.h"
#include "commands/record.h"
#include "model/round_text.h"
#include "model/slots.h"

namespace velk {
namespace {

// The figures as "scores" holds them: the rating with one decimal, the differential with two.
std::string rating_text(const Round& s) { return format("%.1f", s.rating); }
std::string differential_text(const Round& s) { return format("%.2f", s.differential); }

// A JSON number that prints as the figure does, not as the float behind it (71.3, not
// 71.30000305175781).
double as_shown(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string csv(const Slots& history) {
  std::string out = std::string(kCsvHeader) + "\r\n";
  for (const Round& s : history)
    if (!no_round(s))
      out += iso_date(s) + format(",%d,", s.score) + rating_text(s) + format(",%d,", s.slope) + differential_text(s) +
             "\r\n";
  return out;
}

std::string json(const Slots& history) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const Round& s : history) {
    if (no_round(s)) continue;
    nlohmann::ordered_json round;
    round["date"] = iso_date(s);
    round["score"] = s.score;
    round["rating"] = as_shown(rating_text(s));
    round["slope"] = s.slope;
    round["differential"] = as_shown(differential_text(s));
    all.push_back(std::move(round));
  }
  return all.dump(2) + "\n";
}

}  // namespace

Outcome export_rounds(const std::string& dir, Format kind) {
  RecordRead record = read_record(dir);
  if (!record.error.empty()) return failure(scores_path(dir) + ": cannot be read (" + record.error + ")");
  // A file that VELK wrote is in date order already, and the sort leaves it as it is.
  sort_by_date(record.history);
  // The date field takes 29 February in any year. Such a round is sound and goes out as
  // recorded, so that an import gives it back; a spreadsheet would refuse the date unwarned.
  std::string odd_dates;
  for (const Round& round : record.history)
    if (!no_round(round) && !calendar_date(round))
      odd_dates += "velk: " + scores_path(dir) + ": " + iso_date(round) +
                   " is no calendar date; the round is exported with the date as recorded\n";
  Outcome o{0, kind == Format::kJson ? json(record.history) : csv(record.history), odd_dates};
  return with_record_words(o, record);
}

}  // namespace velk
