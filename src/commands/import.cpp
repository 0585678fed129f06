#include "commands/import.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "base/csv.h"
#include "commands/record.h"
#include "model/round_text.h"
#include "model/batch.h"
#include "model/slots.h"
#include "store/archive_file.h"
#include "store/scores_file.h"

namespace velk {
namespace {

// Far beyond any golfer's rounds (a million of them take some 30 MiB); a file larger than that is
// not a record. Whatever an import of it records, the archive's loader reads back whole.
constexpr std::size_t kReadLimit = 64 * 1024 * 1024;
static_assert(kReadLimit * 2 < kArchiveReadLimit);

// The columns an import reads. `exceptional` and `index` are what 'velk history' writes beside a
// round; they are figures of the record, not of the round, and are not read.
enum Column { kDate, kScore, kRating, kSlope, kDifferential, kHoles, kPcc, kExceptional, kIndex, kColumns };
constexpr std::array<const char*, kColumns> kColumnNames = {"date",  "score", "rating",      "slope", "differential",
                                                            "holes", "pcc",   "exceptional", "index"};

// The whole file, or why it could not be read.
std::optional<std::string> read_all(const std::string& file, std::string& error) {
  int fd = file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > kReadLimit) {
      error = "larger than 64 MiB, which no record of rounds is";
      break;
    }
  }
  if (fd != STDIN_FILENO) ::close(fd);
  if (!error.empty()) return std::nullopt;
  return bytes;
}

// A header's name as it is matched: case and surrounding blanks aside.
std::string column_key(std::string_view name) {
  std::string key = trimmed(name);
  for (char& ch : key)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return key;
}

// Where each column stands in the header's record, or why the header is not one. The names of
// columns VELK does not know go to `ignored`, each once.
std::string read_header(const CsvRecord& header, std::array<int, kColumns>& at, std::vector<std::string>& ignored) {
  at.fill(-1);
  for (std::size_t k = 0; k < header.fields.size(); ++k) {
    const std::string key = column_key(header.fields[k]);
    int c = 0;
    while (c < kColumns && key != kColumnNames[c]) ++c;
    // Known beside a holes column only: without one, they are some other program's columns.
    const bool history_column = (c == kExceptional || c == kIndex) &&
                                std::none_of(header.fields.begin(), header.fields.end(),
                                             [](const std::string& f) { return column_key(f) == "holes"; });
    if (c == kColumns || history_column) {
      const std::string name = echoed(trimmed(header.fields[k]));
      if (std::find(ignored.begin(), ignored.end(), name) == ignored.end()) ignored.push_back(name);
      continue;
    }
    if (at[c] >= 0) return std::string("the column '") + kColumnNames[c] + "' comes twice";
    at[c] = static_cast<int>(k);
  }
  for (int c = kDate; c <= kSlope; ++c)
    if (at[c] < 0) return std::string("no column '") + kColumnNames[c] + "' in the header";
  return {};
}

std::string counted(std::size_t n, const char* one, const char* many) {
  return format("%zu %s", n, n == 1 ? one : many);
}

// The round a row holds, or why it holds none. What is odd but no fault goes to `warnings`, one
// line each, after "FILE:LINE: ".
std::string read_row(const CsvRecord& row, const std::array<int, kColumns>& at, std::size_t columns,
                     std::chrono::year_month_day today, Round& out, std::vector<std::string>& warnings) {
  if (row.fields.size() != columns)
    return counted(row.fields.size(), "field", "fields") + format(" where the header has %zu", columns);
  auto field = [&](Column c) { return at[c] < 0 ? std::string() : trimmed(row.fields[static_cast<std::size_t>(at[c])]); };
  // A blank holes or pcc field is a spreadsheet's way of leaving the default.
  std::string holes = field(kHoles), pcc = field(kPcc);
  if (holes.empty()) holes = "18";
  if (pcc.empty()) pcc = "0";
  const std::string date = field(kDate), score = field(kScore), rating = field(kRating), slope = field(kSlope);
  if (std::string why = archived_round_of({date, holes, score, rating, slope, pcc}, out); !why.empty()) return why;
  if (std::string odd = no_calendar_date(out); !odd.empty())
    warnings.push_back(odd + "; the round is recorded with the date as given");
  if (std::string odd = after_today(out, today); !odd.empty())
    warnings.push_back(odd + "; the round is recorded, and is the latest round every index counts from");
  if (out.holes != 18) return {};
  // Recording computes the differential. Beside a holes column it is the WHS one that 'velk
  // history' writes, which the record gives again; otherwise a file's own is checked.
  const Round round = slot_round(out);
  const std::string computed = format("%.2f", round.differential);
  if (at[kDifferential] >= 0 && at[kHoles] < 0) {
    const std::string given = field(kDifferential);
    char* end = nullptr;
    const double value = std::strtod(given.c_str(), &end);
    const bool number = !given.empty() && end == given.c_str() + given.size();
    // Half a hundredth, and a little more for the float the round holds it in.
    if (!given.empty() && (!number || std::fabs(value - round.differential) > 0.005 + 1e-6))
      warnings.push_back("the differential '" + echoed(given) + "' is not the round's own, " + computed +
                         ", which is recorded");
  }
  if (std::string odd = odd_round(out); !odd.empty()) warnings.push_back(odd);
  return {};
}

std::string summary(const BatchCounts& n) {
  auto count = [](int k, const char* one, const char* many) { return counted(static_cast<std::size_t>(k), one, many); };
  std::string line = count(n.recorded, "round imported", "rounds imported") + format(", %d already recorded", n.already);
  if (n.archive_only > 0) line += format(", %d older than the twentieth in the archive only", n.archive_only);
  if (n.nine_hole > 0) line += ", " + count(n.nine_hole, "nine-hole round", "nine-hole rounds") + " in the archive only";
  if (n.left_twenty > 0)
    line += ", " + count(n.left_twenty, "older recorded round", "older recorded rounds") + " now in the archive only";
  return line + "\n";
}

}  // namespace

std::string odd_round(const Round& round) {
  if (round.holes != 18) return {};
  const float differential = slot_round(round).differential;
  if (differential >= -10.0f) return {};
  return "the differential " + format("%.2f", differential) +
         " is below -10.0: is it a nine-hole score entered against an eighteen-hole rating?";
}

Outcome import_rounds(const std::string& dir, const std::string& file, std::chrono::year_month_day today) {
  const std::string name = file == "-" ? "standard input" : printable(file);
  std::string error;
  std::optional<std::string> text = read_all(file, error);
  if (!text) return failure(name + ": " + error);
  std::string_view body = *text;
  body = without_utf8_mark(body);

  // One record at a time: a file of a million rows is never held as text and records at once.
  std::array<int, kColumns> at{};
  std::vector<std::string> ignored;
  std::size_t columns = 0;
  int header_line = 0;
  std::string fault, warnings;
  std::vector<Round> rounds;
  const auto csv_fault = each_csv_record(body, [&](int line, std::span<const std::string_view> fields) {
    if (!fault.empty()) return;
    const CsvRecord record{line, {fields.begin(), fields.end()}};
    if (header_line == 0) {
      header_line = line;
      columns = fields.size();
      if (std::string e = read_header(record, at, ignored); !e.empty()) fault = name + format(":%d: ", line) + e;
      return;
    }
    Round round{};
    std::vector<std::string> odd;
    if (std::string e = read_row(record, at, columns, today, round, odd); !e.empty()) {
      fault = name + format(":%d: ", line) + e;
      return;
    }
    for (const std::string& w : odd) warnings += "velk: " + name + format(":%d: ", line) + w + "\n";
    rounds.push_back(round);
  });
  if (csv_fault) return failure(name + format(":%d: ", csv_fault->line) + csv_fault->what);
  if (header_line == 0) return failure(name + ": no rounds in it");
  if (!fault.empty()) return failure(fault);
  // What is odd in the file but no fault: said, and the import goes on.
  if (!ignored.empty()) {
    std::string names;
    for (const std::string& n : ignored) names += (names.empty() ? "'" : ", '") + n + "'";
    warnings = "velk: " + name + format(":%d: ", header_line) + "VELK does not know the " +
               (ignored.size() == 1 ? "column " : "columns ") + names + "; " +
               (ignored.size() == 1 ? "it is" : "they are") + " ignored\n" + warnings;
  }
  if (rounds.empty()) return failure(name + ": no rounds in it");
  return record_rounds(dir, rounds, warnings);
}

Outcome record_rounds(const std::string& dir, const std::vector<Round>& rounds, const std::string& warnings,
                      Rows rows_are) {
  BatchCounts counts;
  RecordSaid said;
  const Saved s = update_record(
      dir, command_lock_wait(),
      [&](Slots& twenty, std::vector<Round>& archive) -> std::optional<std::string> {
        std::vector<Round> added;
        counts = record_batch(twenty, archive, rounds, added, rows_are);
        archive.insert(archive.end(), added.begin(), added.end());
        return std::nullopt;
      },
      said);
  // What loading left out comes first of all, then the rows' oddities, then what the store did.
  auto ended = [&](Outcome o) {
    o.err = warnings + said.notes + o.err;
    return with_faults(o, said.lost);
  };
  if (s.outcome == Saved::Outcome::kNotDurable)
    return ended(failure(scores_path(dir) + ": the rounds were written, but may not survive a power cut: " + s.reason));
  if (s.outcome == Saved::Outcome::kScoresBehind)
    return ended(failure(scores_path(dir) + ": the rounds are in the archive of every round, but this file could not "
                                            "be written (" + s.reason + "); the next save writes it"));
  if (!s.written()) return ended(failure(scores_path(dir) + ": nothing was imported: " + s.reason));
  return ended(Outcome{0, summary(counts), ""});
}

}  // namespace velk
