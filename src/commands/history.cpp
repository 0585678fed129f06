#include "commands/history.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "base/format.h"
#include "commands/golfer_figures.h"
#include "commands/record.h"
#include "model/whs.h"
#include "model/round_text.h"
#include "model/whs_record.h"
#include "store/archive_file.h"

namespace velk {
namespace {

struct Line {
  const ArchivedRound& round;
  const RoundOutcome& outcome;
};

// Newest date first; the rounds of one date in the order recorded.
std::vector<std::size_t> newest_first(const std::vector<ArchivedRound>& archive) {
  std::vector<std::size_t> order(archive.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const ArchivedRound &x = archive[a], &y = archive[b];
    if (x.year != y.year) return x.year > y.year;
    if (x.month != y.month) return x.month > y.month;
    return x.day > y.day;
  });
  return order;
}

// A figure in tenths for a script: a plus index as the negative number it is.
std::string number_or_empty(const std::optional<int>& tenths) { return tenths ? tenths_text(*tenths) : ""; }

std::string csv(const std::vector<Line>& lines) {
  std::string t = std::string(kHistoryHeader) + "\r\n";
  for (const Line& l : lines)
    // The archive's own columns first, as its lines write them: an import reads both alike.
    t += archive_line(l.round) + "," + number_or_empty(l.outcome.differential_tenths) + "," +
         tenths_text(l.outcome.exceptional_tenths) + "," + number_or_empty(l.outcome.index_tenths_after_day) + "\r\n";
  return t;
}

std::string json(const std::vector<Line>& lines) {
  using ordered = nlohmann::ordered_json;
  auto tenths = [](const std::optional<int>& v) { return v ? ordered(*v / 10.0) : ordered(nullptr); };
  ordered all = ordered::array();
  for (const Line& l : lines) {
    ordered one;
    one["date"] = iso_date(l.round);
    one["holes"] = l.round.holes;
    one["score"] = l.round.score;
    one["rating"] = l.round.rating_tenths / 10.0;
    one["slope"] = l.round.course_slope;
    one["pcc"] = l.round.pcc;
    one["differential"] = tenths(l.outcome.differential_tenths);
    one["exceptional"] = l.outcome.exceptional_tenths / 10.0;
    one["index"] = tenths(l.outcome.index_tenths_after_day);
    all.push_back(std::move(one));
  }
  return json_text(all, 2);
}

std::string text(const std::vector<Line>& lines) {
  std::string t = "Date        Holes  Score  Rating  Slope  PCC  Differential  Exceptional  Index\n";
  for (const Line& l : lines) {
    const std::optional<int>& index = l.outcome.index_tenths_after_day;
    const std::string row =
        format("%s  %5d  %5d  %6s  %5d  %3d  %12s  %11s  %5s", iso_date(l.round).c_str(), l.round.holes, l.round.score,
               tenths_text(l.round.rating_tenths).c_str(), l.round.course_slope, l.round.pcc,
               number_or_empty(l.outcome.differential_tenths).c_str(), tenths_text(l.outcome.exceptional_tenths).c_str(),
               index ? whs_index_text(*index).c_str() : "");
    t += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
  }
  if (lines.empty()) t += "No rounds in the archive.\n";
  return t;
}

}  // namespace

Outcome history(const std::string& dir, HistoryFormat kind) {
  const RecordRead record = read_record(dir);
  if (!record.archive_error.empty()) return with_faults(failure(record.archive_error), record.lost);
  const WhsRecord whs = whs_record(record.archive);
  std::vector<Line> lines;
  // As export does: a date the calendar lacks is listed as recorded, and said.
  std::string odd_dates;
  const std::string archive_path = Files(dir).shown_path(ArchiveFile::kName);
  for (std::size_t k : newest_first(record.archive)) {
    lines.push_back({record.archive[k], whs.rounds[k]});
    if (std::string odd = no_calendar_date(record.archive[k]); !odd.empty())
      odd_dates += "velk: " + archive_path + ": " + odd + "; the round is listed with the date as recorded\n";
  }
  const std::string out = kind == HistoryFormat::kCsv ? csv(lines) : kind == HistoryFormat::kJson ? json(lines) : text(lines);
  return with_faults(Outcome{0, out, odd_dates}, record.lost);
}

}  // namespace velk
