#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/checked_file.h"
#include "store/files.h"

namespace velk {

constexpr const char* kNameFile = "name.fil";
constexpr std::size_t kMaxName = 22;

// The held name (see held_name) of the stored name, if "name.fil" holds one: an empty or unreadable file holds none.
std::optional<std::string> read_name(const Files& files);

// The name as the menu and the card hold it: at most 22 characters, then one blank.
std::string held_name(std::string name);

// "name.fil" as the name prompt keeps it: made empty when the prompt is shown, and the name
// stored there once it is confirmed, only over that empty file.
class NameFile {
 public:
  explicit NameFile(Files& files) : file_(files, {kNameFile, "name.fil.bak", 256, nullptr}) {}
  // The held name, when the file holds one.
  std::optional<std::string> load();
  // Empty, or why the file could not be made.
  std::string make_empty() { return file_.make_empty(); }
  // The name, with its line end.
  Stored store(const std::string& name) { return file_.store(name + '\n', false); }

 private:
  CheckedFile file_;
};

}  // namespace velk
