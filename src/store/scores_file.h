#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/round.h"
#include "store/checked_file.h"
#include "store/files.h"
#include "store/stored.h"

namespace velk {

// Twenty lines of the system's own are under 1 KiB; a file far beyond that is not a history.
constexpr std::size_t kScoresReadLimit = 64 * 1024;

// One line of "scores" as storing writes it, and as erasing writes the empty slot.
std::string stored_line(const Round& round);
std::string empty_line();

// Reads one line's seven fields as the loader does; false when they do not all parse, or when
// the round's stored line could not be read back whole.
bool parse_line(std::string_view line, Round& out);

// What a load found, beyond the history itself.
struct ScoresLoad {
  Files::Read status = Files::Read::kMissing;
  std::string unreadable;        // kFailed: why the file could not be read
  std::vector<int> bad_lines;    // lines, from 1, of the first twenty that do not read as rounds
  std::vector<int> extra_lines;  // lines past the twentieth that hold more than blanks
  bool short_file = false;       // fewer than twenty lines
  bool too_large = false;        // more than the loader reads
  bool utf16 = false;            // written in UTF-16 (its mark, and no line that reads as a round)

  // Lines were left out: what the file holds is more than the history loaded.
  bool lost_lines() const { return !bad_lines.empty() || !extra_lines.empty() || too_large || utf16; }
  // The file is not as storing writes it, so it is kept as a backup before it is replaced.
  bool damaged() const { return lost_lines() || short_file; }
};

// Each line of a load's loss, for standard error: "velk: PATH:LINE: ...". Empty when nothing
// was left out.
std::string lost_lines_text(const ScoresLoad& load, const std::string& shown_path);

// The history's file, "scores".
class ScoresFile {
 public:
  static constexpr const char* kName = "scores";
  static constexpr const char* kBackup = "scores.bak";  // then scores.bak.1, scores.bak.2...

  explicit ScoresFile(Files& files) : file_(files, {kName, kBackup, kScoresReadLimit}) {}

  // Always twenty slots, and nothing is written: a missing or unreadable file is an empty
  // history, lines that are missing or do not parse are empty slots (last_load() says which).
  // A leading UTF-8 byte order mark is skipped, and a line end may carry a carriage return.
  Slots load();
  const ScoresLoad& last_load() const { return load_; }

  // A first run's file: the empty history, stored where no file was when last loaded. Another
  // program that made the file first wins (kChangedByAnother).
  Stored make_if_missing();

  // Stores over the file only if it still holds what this object last loaded or stored;
  // otherwise (another window or program stored meanwhile) nothing is written and the outcome
  // is kChangedByAnother. Never stores before a load. A damaged file is first kept as a
  // backup, named in the outcome and in backups_kept().
  Stored save(const Slots& history);
  Stored save_empty();
  // The bytes each of them writes.
  static std::string text_of(const Slots& history);
  static std::string empty_text();

  // Whether the file holds what this object last loaded or stored, as `bytes` says it now.
  bool holds(std::string_view bytes) const { return file_.holds(bytes); }
  // The file's bytes as last loaded or stored; empty when there was none.
  const std::string& bytes() const { return file_.bytes(); }
  // Whether the file was there when last loaded or stored: a failed store that finds none
  // leaves none.
  bool on_disk() const { return file_.read_yet() && file_.status() != Files::Read::kMissing; }

  // Every backup this object kept, beside the file.
  const std::vector<std::string>& backups_kept() const { return file_.backups(); }
  // What the file held that made each backup be kept, as a message says it: "held lines that
  // do not read as rounds".
  const std::vector<std::string>& backup_reasons() const { return backup_reasons_; }

 private:
  Stored put(const std::string& bytes);

  CheckedFile file_;
  ScoresLoad load_;
  bool damaged_ = false;  // what is on disk is not what was loaded
  std::vector<std::string> backup_reasons_;
};

}  // namespace velk
