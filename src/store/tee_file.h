#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/tee.h"
#include "store/checked_file.h"
#include "store/files.h"
#include "store/stored.h"

namespace velk {

// The tee file: "tees.csv" beside "scores", or a club's one file for all its members. CSV with the
// header kTeeHeader and one line per course, tee and gender.

// What a load of the tee file found beside its tees.
struct TeeLoad {
  Files::Read status = Files::Read::kMissing;
  std::string unreadable;      // kFailed: why the file could not be read
  std::vector<int> bad_lines;  // lines, from 1, that do not read as tees (the header among them)
  std::vector<std::string> faults;
  bool damaged() const { return !bad_lines.empty(); }
};

// The tees of a tee file's text, and what was wrong with it: each bad line, and why.
std::vector<Tee> read_tees(std::string_view text, TeeLoad& load);
std::string tees_text(std::span<const Tee> tees);
// The lines for standard error that name what a load of the tee file left out.
std::string tees_lost_text(const TeeLoad& load, const std::string& shown_path);

class TeeFile {
 public:
  static constexpr const char* kName = "tees.csv";
  static constexpr const char* kBackup = "tees.csv.bak";

  // `name` is the file in the folder `files` is for.
  TeeFile(Files& files, const std::string& name = kName)
      : name_(name),
        backup_(name + ".bak"),
        file_(files, {name_.c_str(), backup_.c_str(), kReadLimit, "the tee file"}) {}

  std::vector<Tee> load();
  const TeeLoad& last_load() const { return load_; }
  // Stores the tees, only over the file as last loaded or stored; a damaged one is kept first.
  Stored save(std::span<const Tee> tees);
  const std::vector<std::string>& backups_kept() const { return file_.backups(); }

 private:
  // A club's tees, a few thousand lines, are far below this.
  static constexpr std::size_t kReadLimit = 16 * 1024 * 1024;
  std::string name_, backup_;
  CheckedFile file_;
  TeeLoad load_;
};

}  // namespace velk
