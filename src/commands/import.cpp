#include "commands/import.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "commands/csv.h"
#include "commands/record.h"
#include "commands/round_text.h"
#include "model/batch.h"
#include "model/history.h"

namespace velk {
namespace {

// Far beyond any golfer's rounds; a file larger than that is not a record.
constexpr std::size_t kReadLimit = 8 * 1024 * 1024;

enum Column { kDate, kScore, kRating, kSlope, kDifferential, kColumns };
constexpr std::array<const char*, kColumns> kColumnNames = {"date", "score", "rating", "slope", "differential"};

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
      error = "larger than 8 MiB, which no record of rounds is";
      break;
    }
  }
  if (fd != STDIN_FILENO) ::close(fd);
  if (!error.empty()) return std::nullopt;
  return bytes;
}

// Where each column stands in the header's record, or why the header is not one.
std::string read_header(const CsvRecord& header, std::array<int, kColumns>& at) {
  at.fill(-1);
  for (std::size_t k = 0; k < header.fields.size(); ++k) {
    std::string name = trimmed(header.fields[k]);
    int c = 0;
    while (c < kColumns && name != kColumnNames[c]) ++c;
    if (c == kColumns)
      return "unknown column '" + echoed(name) + "'; the header is date,score,rating,slope and maybe differential";
    if (at[c] >= 0) return "the column '" + name + "' comes twice";
    at[c] = static_cast<int>(k);
  }
  for (int c = kDate; c <= kSlope; ++c)
    if (at[c] < 0) return std::string("no column '") + kColumnNames[c] + "' in the header";
  return {};
}

// The round a row holds, or why it holds none.
std::string read_row(const CsvRecord& row, const std::array<int, kColumns>& at, std::size_t columns, Round& out) {
  if (row.fields.size() != columns)
    return format("%zu fields where the header has %zu", row.fields.size(), columns);
  auto field = [&](Column c) { return trimmed(row.fields[static_cast<std::size_t>(at[c])]); };
  std::string date = field(kDate), score = field(kScore), rating = field(kRating), slope = field(kSlope);
  auto d = parse_iso_date(date);
  if (!d) return "the date '" + echoed(date) + "' is not a date from 1970-01-01 to 2099-12-31 (YYYY-MM-DD)";
  auto s = whole_score(score);
  if (!s) return "the score '" + echoed(score) + "' is not a whole number from 18 to 32767";
  auto r = whole_rating(rating);
  if (!r) return "the rating '" + echoed(rating) + "' is not from 60.0 to 90.0 with at most one decimal";
  auto sl = whole_slope(slope);
  if (!sl) return "the slope '" + echoed(slope) + "' is not a whole number from 55 to 155";
  // The differential column, if any, is not read: recording computes it.
  out = Round{d->year, d->month, d->day, *s, *r, *sl, handicap_differential(*s, *r, *sl)};
  return {};
}

std::string counted(int n, const char* one, const char* many) { return format("%d %s", n, n == 1 ? one : many); }

std::string summary(const BatchCounts& n) {
  std::string line = counted(n.recorded, "round imported", "rounds imported") + format(", %d already recorded", n.already) +
                     format(", %d older than the twentieth not kept", n.not_kept);
  if (n.dropped > 0) line += ", " + counted(n.dropped, "older recorded round dropped", "older recorded rounds dropped");
  return line + "\n";
}

}  // namespace

Outcome import_rounds(const std::string& dir, const std::string& file) {
  const std::string name = file == "-" ? "standard input" : printable(file);
  std::string error;
  std::optional<std::string> text = read_all(file, error);
  if (!text) return failure(name + ": " + error);
  std::string_view body = *text;
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);  // the byte order mark some spreadsheets write

  std::vector<CsvRecord> records;
  if (auto e = parse_csv(body, records)) return failure(name + format(":%d: ", e->line) + e->what);
  if (records.empty()) return failure(name + ": no rounds in it");
  std::array<int, kColumns> at{};
  if (std::string e = read_header(records[0], at); !e.empty()) return failure(name + format(":%d: ", records[0].line) + e);

  std::vector<Round> rounds;
  for (std::size_t k = 1; k < records.size(); ++k) {
    Round round{};
    std::string e = read_row(records[k], at, records[0].fields.size(), round);
    if (!e.empty()) return failure(name + format(":%d: ", records[k].line) + e);
    rounds.push_back(round);
  }
  if (rounds.empty()) return failure(name + ": no rounds in it");

  BatchCounts counts;
  std::string lost;
  const Stored s = update_record(dir, command_lock_wait(), [&](History& history) {
    counts = record_batch(history, rounds);
    return counts.recorded > 0;
  }, lost);
  auto with_lost = [&](Outcome o) {
    o.err = lost + o.err;
    if (!lost.empty()) o.status = 1;
    return o;
  };
  if (s.outcome == Stored::Outcome::kNotDurable)
    return with_lost(failure(scores_path(dir) + ": the rounds were written, but may not survive a power cut: " + s.reason));
  if (!s.written()) return with_lost(failure(scores_path(dir) + ": nothing was imported: " + s.reason));
  Outcome done{0, summary(counts), ""};
  if (!s.backup.empty()) done.err = "velk: the file as it was is kept in " + Files(dir).shown_path(s.backup) + "\n";
  return with_lost(done);
}

}  // namespace velk
