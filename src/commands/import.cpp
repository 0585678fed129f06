#include "commands/import.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/csv.h"
#include "base/format.h"
#include "base/input_file.h"
#include "base/text.h"
#include "commands/import_card.h"
#include "commands/record.h"
#include "commands/tees.h"
#include "model/batch.h"
#include "model/round_text.h"
#include "model/slots.h"
#include "store/archive_file.h"
#include "store/scores_file.h"

namespace velk {
namespace {

// Far beyond any golfer's rounds (a million of them take some 30 MiB); a file larger than that is
// not a record. Whatever an import of it records, the archive's loader reads back whole.
constexpr std::size_t kReadLimit = 64 * 1024 * 1024;
static_assert(kReadLimit * 2 < kArchiveReadLimit);

// The columns an import reads. `exceptional`, `index` and `gross` are what 'velk history' writes
// beside a round; they are figures of the record, not of the round, and are not read.
enum Column {
  kDate,
  kScore,
  kRating,
  kSlope,
  kDifferential,
  kHoles,
  kPcc,
  kExceptional,
  kIndex,
  kCourse,
  kTee,
  kGender,
  kType,
  kPar,
  kGross,
  kFirstHole,
  kColumns = kFirstHole + 18
};
constexpr std::array<const char*, kColumns> kColumnNames = {
    "date",    "score",   "rating",  "slope",   "differential", "holes",  "pcc",     "exceptional", "index",
    "course",  "tee",     "gender",  "type",    "par",          "gross",  "hole_1",  "hole_2",      "hole_3",
    "hole_4",  "hole_5",  "hole_6",  "hole_7",  "hole_8",       "hole_9", "hole_10", "hole_11",     "hole_12",
    "hole_13", "hole_14", "hole_15", "hole_16", "hole_17",      "hole_18"};

// What reading the rows found besides their rounds: the cards that settle or check scores.
struct RowsRead {
  std::vector<Round> rounds;
  std::vector<CardRow> cards;
  std::vector<int> lines;  // each round's line in the file
};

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
    const bool history_column = (c == kExceptional || c == kIndex || c == kGross) &&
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
  if (at[kDate] < 0) return "no column 'date' in the header";
  // Rows of hole scores from a tee of the tee file may leave the score and the tee's figures out.
  const bool cards = at[kCourse] >= 0 && at[kTee] >= 0 && at[kFirstHole] >= 0;
  for (int c = kScore; c <= kSlope; ++c)
    if (at[c] < 0 && !cards) return std::string("no column '") + kColumnNames[c] + "' in the header";
  return {};
}

std::string counted(std::size_t n, const char* one, const char* many) {
  return format("%zu %s", n, n == 1 ? one : many);
}

// The warnings of a round's date.
std::string dated(const Round& out, std::chrono::year_month_day today, std::vector<std::string>& warnings) {
  if (std::string odd = no_calendar_date(out); !odd.empty())
    warnings.push_back(odd + "; the round is recorded with the date as given");
  if (std::string odd = after_today(out, today); !odd.empty())
    warnings.push_back(odd + "; the round is recorded, and is the latest round every index counts from");
  return {};
}

// Recording computes the differential. Beside a holes column it is the WHS one that 'velk history'
// writes, which the record gives again; otherwise a file's own is checked (`check`).
std::string checked_differential(const std::string& given, bool check, const Round& out,
                                 std::vector<std::string>& warnings) {
  if (out.holes != 18) return {};
  const Round round = slot_round(out);
  const std::string computed = format("%.2f", round.differential);
  if (check) {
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

// The round a row holds, or why it holds none. What is odd but no fault goes to `warnings`, one
// line each, after "FILE:LINE: ". A row of hole scores from a tee of the tee file gives `card` too.
std::string read_row(const CsvRecord& row, const std::array<int, kColumns>& at, std::size_t columns,
                     std::chrono::year_month_day today, ImportTees& tees, Round& out, std::optional<CardRow>& card,
                     std::vector<std::string>& warnings) {
  if (row.fields.size() != columns)
    return counted(row.fields.size(), "field", "fields") + format(" where the header has %zu", columns);
  std::array<std::string, kColumns> value;
  for (int c = 0; c < kColumns; ++c)
    if (at[c] >= 0) value[c] = trimmed(row.fields[static_cast<std::size_t>(at[c])]);
  RowCard row_card{
      {value[kCourse], value[kTee], value[kGender], value[kType], value[kPar], {}}, value[kRating], value[kSlope]};
  for (std::size_t h = 0; h < 18; ++h) row_card.card.holes[h] = value[kFirstHole + static_cast<int>(h)];
  // A blank holes or pcc field is a spreadsheet's way of leaving the default.
  const std::string holes = value[kHoles].empty() ? "18" : value[kHoles], pcc = value[kPcc].empty() ? "0" : value[kPcc];
  const RoundFields fields{value[kDate], holes, value[kScore], value[kRating], value[kSlope], pcc};
  if (value[kScore].empty() && row_card.has_holes()) {
    CardRow waiting;
    if (std::string why =
            waiting_round({value[kDate], value[kHoles], "", "", "", pcc}, row_card, tees, out, waiting, warnings);
        !why.empty())
      return why;
    card = std::move(waiting);
    return dated(out, today, warnings);
  }
  if (std::string why = archived_round_of(fields, out); !why.empty()) return why;
  if (std::string why = take_card_fields(row_card.card, out); !why.empty()) return why;
  card = checking_card(out, row_card, tees);
  if (std::string why = dated(out, today, warnings); !why.empty()) return why;
  return checked_differential(value[kDifferential], at[kDifferential] >= 0 && at[kHoles] < 0, out, warnings);
}

std::string summary(const BatchCounts& n) {
  auto count = [](int k, const char* one, const char* many) { return counted(static_cast<std::size_t>(k), one, many); };
  std::string line =
      count(n.recorded, "round imported", "rounds imported") + format(", %d already recorded", n.already);
  if (n.archive_only > 0) line += format(", %d older than the twentieth in the archive only", n.archive_only);
  if (n.nine_hole > 0)
    line += ", " + count(n.nine_hole, "nine-hole round", "nine-hole rounds") + " in the archive only";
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

namespace {

// The rows of a file as an import reads them, or the first fault, named FILE:LINE.
struct FileRead {
  RowsRead rows;
  std::string fault, warnings;
};

FileRead read_rows(std::string_view body, const std::string& name, std::chrono::year_month_day today,
                   ImportTees& tees) {
  FileRead read;
  // One record at a time: a file of a million rows is never held as text and records at once.
  std::array<int, kColumns> at{};
  std::vector<std::string> ignored;
  std::size_t columns = 0;
  int header_line = 0;
  const auto csv_fault = each_csv_record(body, [&](int line, std::span<const std::string_view> fields) {
    if (!read.fault.empty()) return;
    const CsvRecord record{line, {fields.begin(), fields.end()}};
    if (header_line == 0) {
      header_line = line;
      columns = fields.size();
      if (std::string e = read_header(record, at, ignored); !e.empty()) read.fault = name + format(":%d: ", line) + e;
      return;
    }
    Round round{};
    std::optional<CardRow> card;
    std::vector<std::string> odd;
    if (std::string e = read_row(record, at, columns, today, tees, round, card, odd); !e.empty()) {
      read.fault = name + format(":%d: ", line) + e;
      return;
    }
    for (const std::string& w : odd) read.warnings += "velk: " + name + format(":%d: ", line) + w + "\n";
    if (card) {
      card->row = read.rows.rounds.size();
      read.rows.cards.push_back(std::move(*card));
    }
    read.rows.rounds.push_back(round);
    read.rows.lines.push_back(line);
  });
  if (csv_fault) read.fault = name + format(":%d: ", csv_fault->line) + csv_fault->what;
  if (read.fault.empty() && (header_line == 0 || read.rows.rounds.empty())) read.fault = name + ": no rounds in it";
  // What is odd in the file but no fault: said, and the import goes on.
  if (!ignored.empty()) {
    std::string names;
    for (const std::string& n : ignored) names += (names.empty() ? "'" : ", '") + n + "'";
    read.warnings = "velk: " + name + format(":%d: ", header_line) + "VELK does not know the " +
                    (ignored.size() == 1 ? "column " : "columns ") + names + "; " +
                    (ignored.size() == 1 ? "it is" : "they are") + " ignored\n" + read.warnings;
  }
  return read;
}

// Records rows with cards: scores from hole scores wait on the index in effect on their days,
// which the archive under the lock gives.
Outcome record_cards(const std::string& dir, const std::string& name, const FileRead& read) {
  const RowsRead& rows = read.rows;
  std::string differing;
  Outcome o = record_rounds(
      dir, rows.rounds, read.warnings, Rows::kMerged,
      [&](const std::vector<Round>& archive, std::vector<Round>& rounds) -> std::optional<std::string> {
        const CardsSettled settled = settle_cards(archive, rounds, rows.cards);
        if (settled.fault) return name + format(":%d: ", rows.lines[settled.fault->first]) + settled.fault->second;
        differing.clear();
        for (const auto& [row, adjusted] : settled.differing)
          differing += "velk: " + name +
                       format(":%d: the score %d is not the adjusted gross score of its hole scores, %d; ",
                              rows.lines[row], rows.rounds[row].score, adjusted) +
                       "the file's is recorded\n";
        return std::nullopt;
      });
  o.err = differing + o.err;
  return o;
}

}  // namespace

Outcome import_rounds(const std::string& dir, const std::string& file, std::chrono::year_month_day today,
                      const std::string& tee_path) {
  const std::string name = file == "-" ? "standard input" : printable(file);
  std::string error;
  std::optional<std::string> text =
      read_input(file, kReadLimit, "larger than 64 MiB, which no record of rounds is", error);
  if (!text) return failure(name + ": " + error);
  ImportTees tees(tee_path.empty() ? tee_file_path(dir, std::nullopt) : tee_path);
  const FileRead read = read_rows(without_utf8_mark(*text), name, today, tees);
  if (!read.fault.empty()) return failure(read.fault);
  if (read.rows.cards.empty()) return with_faults(record_rounds(dir, read.rows.rounds, read.warnings), tees.lost());
  return with_faults(record_cards(dir, name, read), tees.lost());
}

Outcome record_rounds(const std::string& dir, const std::vector<Round>& rounds, const std::string& warnings,
                      Rows rows_are, const SettleRounds& settle) {
  BatchCounts counts;
  RecordSaid said;
  const Saved s = update_record(
      dir, command_lock_wait(),
      [&](Slots& twenty, std::vector<Round>& archive) -> std::optional<std::string> {
        std::vector<Round> added, settled;
        if (settle) {
          settled = rounds;
          if (std::optional<std::string> refused = settle(archive, settled)) return refused;
        }
        counts = record_batch(twenty, archive, settle ? settled : rounds, added, rows_are);
        archive.reserve(archive.size() + added.size());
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
    return ended(failure(scores_path(dir) +
                         ": the rounds are in the archive of every round, but this file could not "
                         "be written (" +
                         s.reason + "); the next save writes it"));
  if (!s.written()) return ended(failure(scores_path(dir) + ": nothing was imported: " + s.reason));
  return ended(Outcome{0, summary(counts), ""});
}

}  // namespace velk
