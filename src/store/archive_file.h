#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/whs_record.h"
#include "store/checked_file.h"
#include "store/files.h"
#include "store/stored.h"

namespace velk {

// The archive of every round ever recorded, oldest first, beside the twenty slots of "scores":
// CSV with the header below and one line a round, such as 2024-06-20,18,88,71.3,128,0. It holds
// the rounds that dropped out of the twenty and the nine-hole rounds, which "scores" never holds.

constexpr std::string_view kArchiveHeader = "date,holes,score,rating,slope,pcc";
// An archive that holds a round posted from the scorecard has these columns after those six, for
// every line; one without them is written and read as before.
constexpr std::string_view kScorecardColumns =
    "course,tee,gender,type,par,hole_1,hole_2,hole_3,hole_4,hole_5,hole_6,hole_7,hole_8,hole_9,hole_10,"
    "hole_11,hole_12,hole_13,hole_14,hole_15,hole_16,hole_17,hole_18";
constexpr std::size_t kScorecardFields = 23;

// The most the loader reads, and so the most a store may write: far beyond what any import
// accepts (kImportReadLimit in commands/import.cpp), so that what is stored is read back whole.
constexpr std::uint64_t kArchiveReadLimit = std::uint64_t{1} << 30;

// One round's first six columns, without a line end; appended, for the whole file's sake; or put
// at `out`, which has room for kLongestArchiveLine characters, returning its length.
constexpr std::size_t kLongestArchiveLine = 96;
std::string archive_line(const Round& round);
void append_archive_line(std::string& out, const Round& round);
std::size_t put_archive_line(char* out, const Round& round);
// One round's whole line as an archive with the scorecard's columns writes it.
std::string scorecard_archive_line(const Round& round);
// The whole file: the header, then each round, every line ending in CR LF; and, when asked for,
// each line's hash (journal.h) on the way.
std::string archive_text(std::span<const Round> rounds, std::vector<std::uint64_t>* hashes = nullptr);

// What a load of the archive found, beyond its rounds.
struct ArchiveLoad {
  Files::Read status = Files::Read::kMissing;
  std::string unreadable;  // kFailed: why the file could not be read
  // Lines, from 1, that do not read as rounds (the header among them), and why, each.
  std::vector<int> bad_lines;
  std::vector<std::string> faults;
  bool too_large = false;  // more than the loader reads
  bool utf16 = false;      // written in UTF-16 (its mark, and no line that reads as a round)

  bool damaged() const { return !bad_lines.empty() || too_large || utf16; }
};

// The rounds of an archive's text, and what was wrong with it. A line that is not a round is
// left out; so is a header that is not the archive's.
std::vector<Round> read_archive(std::string_view text, ArchiveLoad& load);

// The lines for standard error that name what a load of the archive left out.
std::string archive_lost_text(const ArchiveLoad& load, const std::string& shown_path);

class ArchiveFile {
 public:
  static constexpr const char* kName = "archive.csv";
  static constexpr const char* kBackup = "archive.csv.bak";  // then archive.csv.bak.1, ...

  explicit ArchiveFile(Files& files) : file_(files, {kName, kBackup, kArchiveReadLimit, "the archive"}) {}

  // Every round the file holds; nothing is written. A missing file is an empty archive.
  std::vector<Round> load();
  const ArchiveLoad& last_load() const { return load_; }
  // The file's bytes as last loaded or stored; empty when there was none.
  const std::string& bytes() const { return file_.bytes(); }
  bool on_disk() const { return file_.on_disk(); }

  // Stores the text, only over the file as this object last loaded or stored it (otherwise
  // kChangedByAnother); a damaged file is kept as a backup first.
  Stored save(std::string text);
  // A numbered backup of the file as it stands, the file left in place: what an erase keeps, and
  // what a save keeps before it takes out rounds on account of a hand edit. No file, no backup.
  Stored keep_backup() { return file_.keep_backup(); }
  // A numbered backup of the archive as the record holds it: `text`.
  Stored keep_backup_of(std::string_view text) {
    return file_.holds(text) ? file_.keep_backup() : file_.keep_backup_of(text);
  }

  // The backups of a damaged file that saves kept (not those of keep_backup).
  const std::vector<std::string>& backups_kept() const { return file_.backups(); }

 private:
  CheckedFile file_;
  ArchiveLoad load_;
};

}  // namespace velk
