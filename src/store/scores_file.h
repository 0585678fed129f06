#pragma once

#include <string>
#include <string_view>

#include "store/files.h"
#include "model/round.h"

namespace velk {

// One line of "scores" as storing writes it, and as erasing writes the empty slot.
std::string stored_line(const sdata& s);
std::string empty_line();

// Reads one line's seven fields as the loader does; false when they do not all parse, or when
// the round's stored line could not be read back whole.
bool parse_line(std::string_view line, sdata& out);

// The history's file, "scores".
class ScoresFile {
 public:
  static constexpr const char* kName = "scores";
  static constexpr const char* kBackup = "scores.bak";

  explicit ScoresFile(Files& files) : files_(files) {}

  // Always twenty slots. A missing file is created as an empty history. Lines that are missing
  // or do not parse become empty slots, and the file as it stands is kept as "scores.bak" before
  // it is first overwritten.
  History load();

  // Empty on success, otherwise why "scores" was left as it was.
  std::string store(const History& rec);
  std::string store_empty();

 private:
  std::string replace(const std::string& bytes);

  Files& files_;
  bool damaged_ = false;     // what is on disk is not what was loaded
  std::string unreadable_;  // why the file on disk could not be read, if it could not
};

}  // namespace velk
