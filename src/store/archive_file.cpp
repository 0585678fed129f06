#include "store/archive_file.h"

#include "base/csv.h"
#include "base/format.h"
#include "base/text.h"
#include "model/round_text.h"
#include "model/whs.h"

namespace velk {
namespace {

// Ten thousand rounds take some 300 KiB; a file far beyond that is not an archive.
constexpr std::size_t kReadLimit = 8 * 1024 * 1024;

bool is_header(const CsvRecord& record) {
  std::string joined;
  for (std::size_t k = 0; k < record.fields.size(); ++k) {
    std::string name = trimmed(record.fields[k]);
    for (char& ch : name)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    joined += (k ? "," : "") + name;
  }
  return joined == kArchiveHeader;
}

// The round a record holds, or why it holds none.
std::string read_round(const CsvRecord& record, ArchivedRound& out) {
  if (record.fields.size() != 6) return format("%zu fields where a round has 6", record.fields.size());
  std::string f[6];
  for (std::size_t k = 0; k < 6; ++k) f[k] = trimmed(record.fields[k]);
  return archived_round_of({f[0], f[1], f[2], f[3], f[4], f[5]}, out);
}


}  // namespace

std::string archive_line(const ArchivedRound& r) {
  return iso_date(r) + format(",%d,%d,", r.holes, r.score) + tenths_text(r.rating_tenths) +
         format(",%d,%d", r.course_slope, r.pcc);
}

std::string archive_text(std::span<const ArchivedRound> rounds) {
  std::string t = std::string(kArchiveHeader) + "\r\n";
  for (const ArchivedRound& r : rounds) t += archive_line(r) + "\r\n";
  return t;
}

std::vector<ArchivedRound> read_archive(std::string_view text, ArchiveLoad& load) {
  std::vector<ArchivedRound> rounds;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<CsvRecord> records;
  if (auto e = parse_csv(text, records)) {
    // What follows an unclosed quote cannot be told apart; what came before it still stands.
    load.bad_lines.push_back(e->line);
    if (load.first_fault.empty()) load.first_fault = e->what;
  }
  for (std::size_t k = 0; k < records.size(); ++k) {
    const CsvRecord& record = records[k];
    if (k == 0 && is_header(record)) continue;
    ArchivedRound round;
    std::string why = read_round(record, round);
    if (why.empty()) {
      rounds.push_back(round);
      continue;
    }
    if (k == 0) why = "the first line is not the header " + std::string(kArchiveHeader) + " (" + why + ")";
    load.bad_lines.push_back(record.line);
    if (load.first_fault.empty()) load.first_fault = why;
  }
  return rounds;
}

std::string archive_lost_text(const ArchiveLoad& load, const std::string& shown_path) {
  std::string t;
  for (std::size_t k = 0; k < load.bad_lines.size(); ++k)
    t += format("velk: %s:%d: this line does not read as a round", shown_path.c_str(), load.bad_lines[k]) +
         (k == 0 ? " (" + load.first_fault + ")" : std::string()) + "; it is left out\n";
  if (load.too_large)
    t += format("velk: %s: it is larger than %zu MiB; what lies past that is left out\n", shown_path.c_str(),
                kReadLimit >> 20);
  return t;
}

std::vector<ArchivedRound> ArchiveFile::load() {
  load_ = ArchiveLoad{};
  const Files::Content content = files_.read(kName, kReadLimit);
  seen_ = content;
  load_.status = content.status;
  if (content.status == Files::Read::kFailed) load_.unreadable = content.error;
  if (content.status != Files::Read::kOk) return {};
  std::vector<ArchivedRound> rounds = read_archive(content.bytes, load_);
  load_.too_large = content.truncated;
  return rounds;
}

bool ArchiveFile::holds(std::string_view bytes) const {
  return seen_ && seen_->status == Files::Read::kOk && seen_->bytes == bytes && !seen_->truncated;
}

Stored ArchiveFile::save(std::span<const ArchivedRound> rounds) {
  if (!seen_) return {Stored::Outcome::kChangedByAnother, "it was not read before storing"};
  if (seen_->status == Files::Read::kFailed)
    return {Stored::Outcome::kFailed, "the archive could not be read (" + seen_->error + ")"};
  const std::string bytes = archive_text(rounds);
  Files::StoreOptions how;
  how.read_limit = kReadLimit;
  how.unchanged = [this](const Files::Content& now) { return Files::unchanged_since(now, *seen_); };
  if (load_.damaged()) how.backup = kBackup;
  Stored s = files_.store(kName, bytes, how);
  if (s.written()) {
    if (!s.backup.empty()) backups_.push_back(s.backup);
    load_ = ArchiveLoad{};
    load_.status = Files::Read::kOk;
    seen_ = Files::Content::stored(bytes);
  }
  return s;
}

Stored ArchiveFile::keep_backup() {
  if (!seen_ || seen_->status != Files::Read::kOk) return {Stored::Outcome::kStored, {}};
  return files_.back_up(kName, kBackup);
}

}  // namespace velk
