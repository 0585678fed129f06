#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velk {

// One folder held open while a file in it is replaced: the lock every writer of its files
// takes, its temporary files, and what is read and renamed in it. Everything goes through the
// one descriptor, so a store stays in the folder it began in even if a path to it changes.
class Folder {
 public:
  explicit Folder(const std::string& path);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }  // why it could not be opened
  int fd() const { return fd_; }

  // Waits at most `patience` for the lock, held until the folder is closed: exclusive for a
  // writer, shared for readers, who then see no store half done. Once the wait has lasted
  // `quiet`, `waiting` (when set) is called once. Empty once held, else why not.
  enum class Lock { kExclusive, kShared };
  std::string lock(std::chrono::milliseconds patience, std::chrono::milliseconds quiet = {},
                   const std::function<void()>& waiting = {}, Lock kind = Lock::kExclusive);

  // Removes what writers that died under the lock left of their temporary files for `name`.
  // Only to be called with the lock held.
  void remove_stale_temporaries(std::string_view name);

  // A new temporary file for `name`, made exclusively with `mode` (less the umask) under a
  // name no other writer uses. Its descriptor, or -1 with errno set.
  int create_temporary(std::string_view name, mode_t mode, std::string& made);

 private:
  int fd_ = -1;
  std::string error_;
};

// "name.tmp.", then eight hexadecimal digits: the temporary files of `name`.
bool is_temporary_of(std::string_view entry, std::string_view name);

}  // namespace velk
