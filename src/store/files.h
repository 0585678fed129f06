#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "store/stored.h"

namespace velk {

class Folder;

// The file layer under "scores" and "name.fil". Every write replaces its file atomically.
class Files {
 public:
  // How long a store waits for another writer of the same folder to finish.
  static constexpr std::chrono::milliseconds kLockPatience{2000};

  explicit Files(std::string dir, std::chrono::milliseconds lock_patience = kLockPatience)
      : dir_(std::move(dir)), lock_patience_(lock_patience) {}
  virtual ~Files() = default;

  std::string path(std::string_view name) const;

  enum class Read { kOk, kMissing, kFailed };
  struct Content {
    Read status = Read::kFailed;
    std::string bytes;       // at most `limit` bytes
    bool truncated = false;  // the file held more than `limit` bytes
    std::uint64_t size = 0;  // the file's whole size
    std::string error;       // why it could not be read
  };
  // A link is followed; one whose target is missing is kFailed, not kMissing, so that nothing
  // is made in its place.
  Content read(std::string_view name, std::size_t limit) const;

  // What a store does besides writing the bytes.
  struct Replace {
    // Asked under the lock with the file as it then stands (read up to `read_limit` bytes):
    // false writes nothing and gives kChangedByAnother. Unset: any file is replaced.
    std::function<bool(const Content& now)> unchanged;
    std::size_t read_limit = 64 * 1024;
    // Keeps the old file's bytes first, under the first free one of this name, "name.1",
    // "name.2"... beside `name`; an earlier one is never replaced. No old file, no backup.
    std::optional<std::string> backup;
  };

  // Replaces `name` (or, when it is a link, the link's target, in the target's folder) with
  // `bytes`: a temporary file beside it, flushed to disk, renamed over it, and the folder
  // flushed. A crash leaves the old file or the new one. All stores of one folder are
  // serialized. The replacement keeps the old file's permission bits and, where the user may
  // set it, its group; a new file gets 0666 less the umask.
  virtual Stored store(std::string_view name, std::string_view bytes, const Replace& how);
  Stored store(std::string_view name, std::string_view bytes) { return store(name, bytes, Replace{}); }

  // store() for the name prompt: empty once stored, otherwise why not.
  std::string replace(std::string_view name, std::string_view bytes);

  // Creates `name` empty or empties it (the name prompt's file).
  std::string truncate(std::string_view name);

 protected:
  // The one write of a temporary file's bytes; a test seam for a full disk.
  virtual bool write_all(int fd, std::string_view bytes);
  // The flush of a folder to disk: 0, or the errno of the failure. A test seam.
  virtual int sync_folder(int fd);
  // A second name for a file, as linkat(2): 0, or the errno of the failure. A test seam for file
  // systems without hard links.
  virtual int link_at(int from_fd, const char* from, int to_fd, const char* to);

 private:
  struct Target;
  Target target(std::string_view name) const;
  std::string keep(Folder& from, const std::string& name, std::string_view as, std::string& kept);
  std::string copy_into(Folder& from, const std::string& name, Folder& to, std::string_view as, std::string& kept);
  std::string flushed(int folder_fd);
  void sweep(Folder& folder, const std::string& folder_path, std::string_view name);

  std::string dir_;
  std::chrono::milliseconds lock_patience_;
  std::set<std::string> swept_;  // folder and name of the temporary files already swept
};

}  // namespace velk
