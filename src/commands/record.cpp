/*
 * Stands between the commands and the record's files: reads them into a RecordRead, or changes
 * them under the folder's lock through RecordFiles. Both ways sort what the load said into faults
 * and notes, which are kept apart because only faults may change a command's exit status.
 */
#include "commands/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/fd_write.h"
#include "base/format.h"
#include "base/text.h"
#include "model/archived.h"
#include "store/golfer_name.h"
#include "store/record_files.h"
#include "store/scores_file.h"

namespace velk {

std::string directory_problem(const std::string& dir) {
  // O_DIRECTORY refuses a plain file, and opening for reading tests that the folder can be listed.
  // Reaching a file inside takes search permission as well, which the access() call asks about.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (::access(dir.c_str(), X_OK) != 0) return std::strerror(errno);
  return {};
}

std::string scores_path(const std::string& dir) { return Files(dir).shown_path(ScoresFile::kName); }

namespace {

// The rounds of the slots that only a hand edit can have made, which the archive cannot hold.
std::string unarchivable_text(const Slots& twenty, const std::string& shown_path) {
  std::string t;
  for (int slot = 0; slot < kSlots; ++slot) {
    const Round& r = twenty[static_cast<std::size_t>(slot)];
    if (no_round(r) || archivable(r)) continue;
    t += format(
        "velk: %s:%d: this round is outside the entry fields' ranges; the archive and the WHS index leave it "
        "out\n",
        shown_path.c_str(), slot + 1);
  }
  return t;
}

// What a load of both files left out, a line each, for standard error.
std::string lost_text(const RecordFiles& record, const Slots& twenty, const Files& files) {
  return lost_lines_text(record.scores_load(), files.shown_path(ScoresFile::kName)) +
         archive_lost_text(record.archive_load(), files.shown_path(ArchiveFile::kName)) +
         unarchivable_text(twenty, files.shown_path(ScoresFile::kName));
}

}  // namespace

RecordRead read_record(const std::string& dir) {
  Files files(dir, command_lock_wait());
  RecordFiles record(files);
  RecordRead r;
  // The load comes first: the archive, the lost lines and the notes asked for below are what it
  // found.
  r.history = record.load();
  r.archive = record.archive();
  const ScoresLoad& load = record.scores_load();
  if (load.status == Files::Read::kFailed) r.error = load.unreadable;
  if (record.archive_load().status == Files::Read::kFailed)
    r.archive_error =
        files.shown_path(ArchiveFile::kName) + ": cannot be read (" + record.archive_load().unreadable + ")";
  r.lost = lost_text(record, r.history, files);
  r.notes = record.notes();
  return r;
}

Outcome with_record_words(Outcome o, const RecordRead& read) {
  o = with_faults(std::move(o), read.lost);
  // Added after with_faults, so that notes alone leave a success status at 0. Standard error then
  // reads notes, faults, the command's own words.
  o.err = read.notes + o.err;
  return o;
}

Saved update_record(const std::string& dir, const LockWait& wait, const RecordFiles::Change& change, RecordSaid& said) {
  Files files(dir, wait);
  RecordFiles record(files);
  const Saved s = record.save(change);
  // Filled whatever the save's result, so a caller has these words beside a failure too.
  said.lost = lost_text(record, record.twenty(), files);
  said.notes = record.notes() + record.words_at_exit();
  return s;
}

LockWait command_lock_wait() {
  // Written straight to standard error and not into an Outcome, since it has to appear while the
  // command is still waiting.
  return {LockWait::kCommand, [](const std::string& shown_path) {
            write_all(STDERR_FILENO, "velk: " + shown_path + ": another program is storing it; waiting up to " +
                                         std::to_string(LockWait::kCommand.count() / 1000) + " s\n");
          }};
}

std::string stored_golfer_name(const std::string& dir) {
  auto name = read_name(Files(dir));
  if (!name) return {};
  // Trailing blanks are cut from the name, so one of blanks alone comes out empty, just like no
  // name at all.
  std::string n = *name;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

}  // namespace velk
