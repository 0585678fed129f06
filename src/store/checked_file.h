#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/files.h"
#include "store/stored.h"

namespace velk {

// One file VELK keeps, read and stored by one careful path: what was read is remembered; a store
// replaces the file only while it still holds that (otherwise kChangedByAnother, nothing
// written); a file that read as damaged is kept whole under the first free numbered backup name
// before it is first replaced. Every file of the record goes through it: "scores", the archive,
// the journal and "name.fil".
class CheckedFile {
 public:
  struct Kind {
    const char* name;
    const char* backup;      // then backup.1, backup.2, ...
    std::size_t read_limit;  // a file larger than this reads as truncated
    // What the file is called in a reason: "the file could not be read (...)"; none: the
    // reason alone.
    const char* called = "the file";
    // false: the file lives only beside the others; a link in its place is not followed.
    bool follow_link = true;
  };

  CheckedFile(Files& files, const Kind& kind) : files_(files), kind_(kind) {}

  const Kind& kind() const { return kind_; }
  // Reads the file and remembers what it held.
  const Files::Content& read();
  bool read_yet() const { return seen_.has_value(); }
  Files::Read status() const { return seen_ ? seen_->status : Files::Read::kMissing; }
  const std::string& error() const;
  bool truncated() const { return seen_ && seen_->truncated; }
  // The file's bytes as last read or stored; empty when there was none.
  const std::string& bytes() const;
  bool on_disk() const { return status() == Files::Read::kOk; }
  // Whether the file holds these bytes, as last read or stored.
  bool holds(std::string_view bytes) const { return on_disk() && !seen_->truncated && seen_->bytes == bytes; }

  // Stores `bytes` over the file as last read or stored; with `damaged`, the old file is kept as
  // a numbered backup first (named in the outcome and in backups()).
  Stored store(std::string bytes, bool damaged);
  // A numbered backup of the file as it stands, the file left in place. No file, no backup.
  Stored keep_backup();
  // A numbered backup holding `bytes`: the file as the record held it, where that is not what
  // stands on disk (or nothing does).
  Stored keep_backup_of(std::string_view bytes) { return files_.store_backup(kind_.backup, bytes); }
  // Moves whatever stands under the name (a link not followed) aside whole, as a numbered backup.
  Stored move_aside();
  // Creates the file empty, or empties it, and remembers it so.
  std::string make_empty();

  // The backups of a damaged file that stores kept.
  const std::vector<std::string>& backups() const { return backups_; }

 private:
  Files& files_;
  Kind kind_;
  std::optional<Files::Content> seen_;
  std::vector<std::string> backups_;
};

}  // namespace velk
