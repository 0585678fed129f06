/*
 * Keeps a snapshot of one file in seen_ and lets a store go ahead only while the disk still
 * matches it. A read must therefore come before a store, and each successful change renews the
 * snapshot, so that stores can follow one another without reading again.
 */
#include "store/checked_file.h"

namespace velk {

const Files::Content& CheckedFile::read() {
  seen_ =
      kind_.follow_link ? files_.read(kind_.name, kind_.read_limit) : files_.read_here(kind_.name, kind_.read_limit);
  return *seen_;
}

const std::string& CheckedFile::error() const {
  static const std::string kNone;
  return seen_ ? seen_->error : kNone;
}

const std::string& CheckedFile::bytes() const {
  static const std::string kNone;
  return on_disk() ? seen_->bytes : kNone;
}

Stored CheckedFile::store(std::string bytes, bool damaged) {
  if (!seen_) return {Stored::Outcome::kChangedByAnother, "it was not read before storing"};
  // Short enough for one row of the notice, whose next row says that nothing changed.
  if (seen_->status == Files::Read::kFailed)
    return {Stored::Outcome::kFailed,
            kind_.called ? std::string(kind_.called) + " could not be read (" + seen_->error + ")" : seen_->error};
  Files::StoreOptions how;
  how.read_limit = kind_.read_limit;
  how.follow_link = kind_.follow_link;
  const Files::Content& seen = *seen_;
  // Refers to the snapshot itself, so seen_ must not be replaced until the store has returned.
  how.unchanged = [&seen](const Files::Content& now) { return Files::unchanged_since(now, seen); };
  if (damaged && seen_->status == Files::Read::kOk) how.backup = kind_.backup;
  Stored s = files_.store(kind_.name, bytes, how);
  if (s.written()) {
    if (!s.backup.empty()) backups_.push_back(s.backup);
    // Taken before bytes is moved from on the next line.
    const std::uint64_t size = bytes.size();
    seen_ = Files::Content{Files::Read::kOk, std::move(bytes), false, size, {}};
  }
  return s;
}

Stored CheckedFile::keep_backup() {
  if (!on_disk()) return {Stored::Outcome::kStored, {}};
  return files_.back_up(kind_.name, kind_.backup);
}

Stored CheckedFile::move_aside() {
  const Stored moved = files_.move_aside(kind_.name, kind_.backup);
  // After a failed move the old snapshot stays.
  if (moved.written()) seen_ = Files::Content{Files::Read::kMissing, {}, false, 0, {}};
  return moved;
}

std::string CheckedFile::make_empty() {
  std::string e = files_.truncate(kind_.name);
  // Reads the file back even when truncating failed, so that the snapshot shows what is there and
  // not what was intended.
  read();
  return e;
}

}  // namespace velk
