#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/round.h"
#include "store/files.h"
#include "store/stored.h"

namespace velk {

// One line of "scores" as storing writes it, and as erasing writes the empty slot.
std::string stored_line(const Round& s);
std::string empty_line();

// Reads one line's seven fields as the loader does; false when they do not all parse, or when
// the round's stored line could not be read back whole.
bool parse_line(std::string_view line, Round& out);

// The history's file, "scores".
class ScoresFile {
 public:
  static constexpr const char* kName = "scores";
  static constexpr const char* kBackup = "scores.bak";  // then scores.bak.1, scores.bak.2...

  explicit ScoresFile(Files& files) : files_(files) {}

  // Always twenty slots. A missing file is made as an empty history (not where a link's target
  // is missing: that file reads as unreadable). Lines that are missing or do not parse become
  // empty slots, and the file as it stands is kept as a backup before it is first overwritten.
  History load();

  // Stores over the file only if it still holds what this object last loaded or stored;
  // otherwise (another window or program stored meanwhile) nothing is written and the outcome
  // is kChangedByAnother. Never stores before a load.
  Stored save(const History& history);
  Stored save_empty();


 private:
  Stored put(const std::string& bytes);

  Files& files_;
  bool damaged_ = false;     // what is on disk is not what was loaded
  std::string unreadable_;   // why the file on disk could not be read, if it could not
  std::optional<Files::Content> seen_;  // the file as last loaded or stored
};

}  // namespace velk
