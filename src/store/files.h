#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/stored.h"

namespace velk {

class Folder;

// How long a store waits for another writer of the same folder, and what it says meanwhile.
struct LockWait {
  // The full-screen program's: a golfer at a key would rather be told and try again.
  static constexpr std::chrono::milliseconds kWindow{2000};
  // A command's, which nobody watches (a nightly import from cron): long enough for any save
  // of a window on a slow disk.
  static constexpr std::chrono::milliseconds kCommand{30000};
  // How long a wait goes on before `waiting` is told.
  static constexpr std::chrono::milliseconds kQuiet{2000};

  std::chrono::milliseconds patience = kWindow;
  // Told once when the wait passes kQuiet, with the file the store is for; unset: nobody is told.
  std::function<void(const std::string& shown_path)> waiting{};
};

// The file layer under the files VELK keeps in one folder. Every write replaces its file
// atomically, and only ever a regular file.
class Files {
 public:
  explicit Files(std::string dir, LockWait wait = {});
  virtual ~Files();

  std::string path(std::string_view name) const;
  // The file as messages name it: its name alone in the current directory, else its path, in
  // printable form.
  std::string shown_path(std::string_view name) const;

  enum class Read { kOk, kMissing, kFailed };
  struct Content {
    Read status = Read::kFailed;
    std::string bytes;       // at most `limit` bytes
    bool truncated = false;  // the file held more than `limit` bytes
    std::uint64_t size = 0;  // the file's whole size
    std::string error;       // why it could not be read
    // What reading a file just stored with these bytes gives.
    static Content stored(std::string_view bytes) { return {Read::kOk, std::string(bytes), false, bytes.size(), {}}; }
  };
  // A link is followed; one whose target is missing is kFailed, not kMissing, so that nothing
  // is made in its place. Anything but a regular file (a directory, a FIFO, a device) is
  // kFailed and never opened for long: a FIFO is not waited on.
  Content read(std::string_view name, std::size_t limit) const;
  // The file in this folder itself, a link not followed: a link, a directory, a FIFO or a device
  // in its place is kFailed with what it is ("it is a symbolic link"), and never opened for long.
  Content read_here(std::string_view name, std::size_t limit) const;
  // Whether the file read now is the one read (or stored) before: nothing stored since by anyone
  // else. Beyond the bytes read, a file of the same size is taken as the same.
  static bool unchanged_since(const Content& now, const Content& seen);

  // What a store does besides writing the bytes.
  struct StoreOptions {
    // Asked under the lock with the file as it then stands (read up to `read_limit` bytes):
    // false writes nothing and gives kChangedByAnother. Unset: any file is replaced.
    std::function<bool(const Content& now)> unchanged;
    std::size_t read_limit = 64 * 1024;
    // Keeps the old file's bytes first, under the first free one of this name, "name.1",
    // "name.2"... beside `name`; an earlier one is never replaced. No old file, no backup.
    std::optional<std::string> backup;
    // false: a link in the file's place is not followed but refused (a file of VELK's own that
    // lives only beside the others, such as the record's journal).
    bool follow_link = true;
  };

  // Replaces `name` (or, when it is a link, the link's target, in the target's folder) with
  // `bytes`: a temporary file beside it, flushed to disk, renamed over it, and the folder
  // flushed. A crash leaves the old file or the new one. All stores of one folder are
  // serialized. The replacement keeps the old file's permission bits and, where the user may
  // set it, its group; a new file gets 0666 less the umask. Whatever stands there that is not
  // a regular file (a device, a FIFO, a directory) is never replaced.
  virtual Stored store(std::string_view name, std::string_view bytes, const StoreOptions& how);
  Stored store(std::string_view name, std::string_view bytes) { return store(name, bytes, StoreOptions{}); }

  // Keeps the bytes of `name` as they stand under the first free one of `as`, "as.1", "as.2"...
  // beside it, as a store's backup is kept, and leaves `name` in place. Stored, with the backup's
  // name, or why not; no file, no backup.
  virtual Stored back_up(std::string_view name, std::string_view as);

  // Writes `bytes` under the first free one of `as`, "as.1", "as.2"... in this folder, as a
  // backup of a file as the record held it rather than as it stands; an earlier one stays.
  // Stored, with the backup's name, or why not.
  virtual Stored store_backup(std::string_view as, std::string_view bytes);

  // Removes `name` (a link's target, when it is one) under the folder's lock, and flushes the
  // folder; a file that is not there is no failure.
  virtual Stored remove(std::string_view name);

  // Moves whatever stands under `name` in this folder (a link not followed) to the first free one
  // of `as`, "as.1", "as.2"... under the folder's lock: kept as it is, under another name. Stored,
  // with the name it got; nothing there is no failure.
  virtual Stored move_aside(std::string_view name, std::string_view as);

  // Flushes the folder `name` lives in (a link's target's, when it is one) to disk again.
  Stored flush(std::string_view name);

  // Creates `name` empty or empties it (the name prompt's file). A link is not followed.
  std::string truncate(std::string_view name);

  // While one lives, the stores of these Files take each folder's lock once and keep it: the
  // stores made meanwhile come to every other writer as one, before or after its own.
  class Hold {
   public:
    explicit Hold(Files& files);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // Takes the lock of the folder the Files are for now, before anything is read: empty once
    // held, else why not. A long wait is told as one for `name`.
    std::string take(std::string_view name);

   private:
    Files& files_;
  };

  // While one lives, the folder the Files are for is locked for reading: a store of another
  // program comes before it or after it, never in the middle. Where the lock cannot be had in
  // time (or the file system has none), the reading goes on without it.
  class ReadHold {
   public:
    ReadHold(const Files& files, std::string_view name);
    ~ReadHold();
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

   private:
    std::unique_ptr<Folder> folder_;
  };

 protected:
  // The one write of a temporary file's bytes; a test seam for a full disk.
  virtual bool write_all(int fd, std::string_view bytes);
  // The flush of a folder to disk: 0, or the errno of the failure. A test seam.
  virtual int sync_folder(int fd);
  // The flush of a temporary file to disk, and its rename over the file it replaces: 0, or the
  // errno of the failure. Test seams.
  virtual int sync_file(int fd);
  virtual int rename_at(int from_fd, const char* from, int to_fd, const char* to);
  // The removal of a temporary file, or of a file asked to go: 0, or the errno. A test seam.
  virtual int unlink_at(int dir_fd, const char* name);
  // A rename that replaces nothing, as renameat2(2) with RENAME_NOREPLACE: 0, or the errno of
  // the failure. A test seam.
  virtual int rename_no_replace(int from_fd, const char* from, int to_fd, const char* to);
  // A second name for a file, as linkat(2): 0, or the errno of the failure. A test seam for file
  // systems without hard links.
  virtual int link_at(int from_fd, const char* from, int to_fd, const char* to);

 private:
  struct Target;
  Target target(std::string_view name) const;
  // Finds where `name` is, takes its folder's lock (or the Hold's), and does `act` there.
  Stored under_lock(std::string_view name, const std::function<Stored(Folder&, const Target&)>& act);
  // The same in the folder the Files are for, with no link to follow.
  Stored under_lock_here(const std::function<Stored(Folder&)>& act);
  Stored store_locked(Folder& folder, const Target& t, std::string_view bytes, const StoreOptions& how);
  std::string write_temporary(Folder& folder, std::string_view name, std::string_view bytes, const struct stat* like,
                              std::string& made);
  std::string keep_backup(Folder& from, const std::string& name, std::string_view as, std::string& kept);
  std::string copy_as_backup(Folder& from, const std::string& name, Folder& to, std::string_view as, std::string& kept);
  // Gives the temporary file `tmp` the first free one of `as`, "as.1"... and removes `tmp`.
  std::string place_as_backup(Folder& to, const std::string& tmp, std::string_view as, std::string& kept);
  std::string folder_flush_error(int folder_fd);
  void sweep_temporaries_once(Folder& folder, const std::string& folder_path, std::string_view name);
  // The folder of a Hold that is this one, locked already; nullptr when there is none.
  Folder* held_folder(const Folder& folder);

  std::string dir_;
  LockWait wait_;
  std::set<std::string> swept_;  // folder and name of the temporary files already swept
  int holds_ = 0;
  std::vector<std::unique_ptr<Folder>> held_;  // locked for the Holds that live
};

}  // namespace velk
