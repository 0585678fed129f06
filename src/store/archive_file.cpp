#include "store/archive_file.h"

#include <algorithm>

#include "base/csv.h"
#include "base/format.h"
#include "base/hash.h"
#include "base/text.h"
#include "model/round_text.h"
#include "model/scorecard_text.h"

namespace velk {
namespace {

// How many faulty lines a load names one by one; past that, one line says how many more.
constexpr std::size_t kFaultsNamed = 100;

std::string_view trimmed_view(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The number of fields of an archive's lines, by its header: 6, or 6 and the scorecard's; 0 for
// a line that is no header of the archive's.
std::size_t header_fields(std::span<const std::string_view> fields) {
  std::string joined;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    joined += k ? "," : "";
    for (char ch : trimmed_view(fields[k])) joined += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
  }
  if (joined == kArchiveHeader) return 6;
  if (joined == std::string(kArchiveHeader) + "," + std::string(kScorecardColumns)) return 6 + kScorecardFields;
  return 0;
}

// The round a record holds, or why it holds none.
std::string read_round(std::span<const std::string_view> f, std::size_t columns, Round& out) {
  if (f.size() != columns) return format("%zu fields where a round has %zu", f.size(), columns);
  const std::string why = archived_round_of({trimmed_view(f[0]), trimmed_view(f[1]), trimmed_view(f[2]),
                                             trimmed_view(f[3]), trimmed_view(f[4]), trimmed_view(f[5])},
                                            out);
  if (!why.empty() || columns == 6) return why;
  CardFields card{trimmed_view(f[6]), trimmed_view(f[7]),  trimmed_view(f[8]),
                  trimmed_view(f[9]), trimmed_view(f[10]), {}};
  for (std::size_t h = 0; h < 18; ++h) card.holes[h] = trimmed_view(f[11 + h]);
  return take_card_fields(card, out);
}

// Digits of a whole number at `at`, with a minus sign before a negative one and zeros before it
// up to `width`: what printf's "%0Nd" writes. Returns the end.
char* put_whole(char* at, long value, int width = 1) {
  char digits[24];
  int n = 0;
  const bool negative = value < 0;
  unsigned long magnitude = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *at++ = '-';
  for (int pad = width - n - (negative ? 1 : 0); pad > 0; --pad) *at++ = '0';
  while (n > 0) *at++ = digits[--n];
  return at;
}

void note_fault(ArchiveLoad& load, int line, std::string why) {
  load.bad_lines.push_back(line);
  if (load.faults.size() < kFaultsNamed) load.faults.push_back(std::move(why));
}

}  // namespace

std::size_t put_archive_line(char* out, const Round& r) {
  char* at = put_whole(out, r.date.year, 4);
  *at++ = '-';
  at = put_whole(at, r.date.month, 2);
  *at++ = '-';
  at = put_whole(at, r.date.day, 2);
  *at++ = ',';
  at = put_whole(at, r.holes);
  *at++ = ',';
  at = put_whole(at, r.score);
  *at++ = ',';
  // Tenths as one decimal, the sign before the whole: -0.4, 12.3.
  const long tenths = r.rating_tenths(), magnitude = tenths < 0 ? -tenths : tenths;
  if (tenths < 0) *at++ = '-';
  at = put_whole(at, magnitude / 10);
  *at++ = '.';
  *at++ = static_cast<char>('0' + magnitude % 10);
  *at++ = ',';
  at = put_whole(at, r.slope);
  *at++ = ',';
  at = put_whole(at, r.pcc);
  return static_cast<std::size_t>(at - out);
}

void append_archive_line(std::string& out, const Round& r) {
  char line[kLongestArchiveLine];
  out.append(line, put_archive_line(line, r));
}

std::string archive_line(const Round& r) {
  std::string line;
  append_archive_line(line, r);
  return line;
}

std::string scorecard_archive_line(const Round& r) {
  std::string line = archive_line(r);
  append_card_columns(line, r);
  return line;
}

std::string archive_text(std::span<const Round> rounds, std::vector<std::uint64_t>* hashes) {
  if (hashes) {
    hashes->clear();
    hashes->reserve(rounds.size());
  }
  const bool with_card =
      std::any_of(rounds.begin(), rounds.end(), [](const Round& r) { return r.has_scorecard_columns(); });
  std::string t;
  t.reserve(kArchiveHeader.size() + 2 + rounds.size() * 30);
  t += kArchiveHeader;
  if (with_card) t += "," + std::string(kScorecardColumns);
  t += "\r\n";
  char line[kLongestArchiveLine + 2];
  std::string card;
  for (const Round& r : rounds) {
    const std::size_t n = put_archive_line(line, r);
    if (!with_card) {
      if (hashes) hashes->push_back(fnv1a(std::string_view(line, n)));
      line[n] = '\r';
      line[n + 1] = '\n';
      t.append(line, n + 2);
      continue;
    }
    card.assign(line, n);
    append_card_columns(card, r);
    if (hashes) hashes->push_back(r.has_scorecard_columns() ? fnv1a(card) : fnv1a(std::string_view(line, n)));
    t += card;
    t += "\r\n";
  }
  return t;
}

std::vector<Round> read_archive(std::string_view text, ArchiveLoad& load) {
  std::vector<Round> rounds;
  // A line a round: room for them all at once, not half as much again while growing to them.
  rounds.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  // A UTF-16 mark says what the lines that do not read are; lines that do read are rounds.
  const bool utf16_mark = text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
  text = without_utf8_mark(text);
  bool first = true;
  std::size_t columns = 6;
  const auto fault = each_csv_record(text, [&](int line, std::span<const std::string_view> fields) {
    const bool header_place = first;
    first = false;
    if (header_place) {
      if (const std::size_t n = header_fields(fields)) {
        columns = n;
        return;
      }
    }
    Round round;
    std::string why = read_round(fields, columns, round);
    if (why.empty()) {
      rounds.push_back(round);
      return;
    }
    if (header_place) why = "the first line is not the header " + std::string(kArchiveHeader) + " (" + why + ")";
    note_fault(load, line, std::move(why));
  });
  // What follows an unclosed quote cannot be told apart; what came before it still stands.
  if (fault) note_fault(load, fault->line, fault->what);
  load.utf16 = utf16_mark && rounds.empty();
  return rounds;
}

std::string archive_lost_text(const ArchiveLoad& load, const std::string& shown_path) {
  if (load.utf16)
    return "velk: " + shown_path + ": it is written in UTF-16, which VELK does not read; its rounds are left out\n";
  std::string t;
  for (std::size_t k = 0; k < load.bad_lines.size() && k < load.faults.size(); ++k)
    t += format("velk: %s:%d: this line does not read as a round (", shown_path.c_str(), load.bad_lines[k]) +
         load.faults[k] + "); it is left out\n";
  if (load.bad_lines.size() > load.faults.size())
    t += format("velk: %s: %zu more lines from line %d on do not read as rounds; they are left out\n",
                shown_path.c_str(), load.bad_lines.size() - load.faults.size(), load.bad_lines[load.faults.size()]);
  if (load.too_large)
    t += format("velk: %s: it is larger than %llu MiB; what lies past that is left out\n", shown_path.c_str(),
                static_cast<unsigned long long>(kArchiveReadLimit >> 20));
  return t;
}

std::vector<Round> ArchiveFile::load() {
  load_ = ArchiveLoad{};
  const Files::Content& seen = file_.read();
  load_.status = seen.status;
  if (seen.status == Files::Read::kFailed) load_.unreadable = seen.error;
  if (seen.status != Files::Read::kOk) return {};
  std::vector<Round> rounds = read_archive(seen.bytes, load_);
  load_.too_large = seen.truncated;
  return rounds;
}

Stored ArchiveFile::save(std::string text) {
  if (text.size() > kArchiveReadLimit)
    return {Stored::Outcome::kFailed, format("the archive would be larger than the %llu MiB VELK reads",
                                             static_cast<unsigned long long>(kArchiveReadLimit >> 20))};
  Stored s = file_.store(std::move(text), load_.damaged());
  if (s.written()) {
    load_ = ArchiveLoad{};
    load_.status = Files::Read::kOk;
  }
  return s;
}

}  // namespace velk
