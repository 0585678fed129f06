#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

// The file layer under "scores" and "name.fil". Every write replaces its file atomically.
class Files {
 public:
  explicit Files(std::string dir) : dir_(std::move(dir)) {}
  virtual ~Files() = default;

  std::string path(std::string_view name) const;

  enum class Read { kOk, kMissing, kFailed };
  struct Content {
    Read status = Read::kFailed;
    std::string bytes;     // at most `limit` bytes
    bool truncated = false;  // the file held more than `limit` bytes
    std::string error;     // why it could not be read
  };
  Content read(std::string_view name, std::size_t limit) const;

  // Writes a temporary file beside `name`, flushes it to disk and renames it over `name`, so a
  // crash leaves the old file or the new one. Empty on success, otherwise why it failed; the old
  // file is then untouched. When `keep_old_as` is given, the old file is kept under that name
  // first (an absent old file is not an error).
  virtual std::string replace(std::string_view name, std::string_view bytes,
                              std::optional<std::string_view> keep_old_as = std::nullopt);

  // Creates `name` empty or empties it (the name prompt's file).
  std::string truncate(std::string_view name);

 protected:
  // The one write of a temporary file's bytes; a test seam for a full disk.
  virtual bool write_all(int fd, std::string_view bytes);

 private:
  std::string keep(std::string_view name, std::string_view as);
  std::string dir_;
};

}  // namespace velk
