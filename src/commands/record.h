#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/round.h"
#include "model/whs_record.h"
#include "store/files.h"
#include "store/stored.h"

namespace velk {

// The record's folder, given by -C (the current directory by default): "scores", the archive
// and "name.fil" live there.

// Why `dir` cannot serve as the record's folder, or empty when it can.
std::string directory_problem(const std::string& dir);

// "scores" as named in messages: "scores", or "DIR/scores".
std::string scores_path(const std::string& dir);

// The record as the program loads it, each file read once, with nothing written.
struct RecordRead {
  History history{};
  std::vector<ArchivedRound> archive;  // every round, oldest recorded first (see RecordFiles)
  std::string error;          // why "scores" could not be read at all; empty when it could (or is missing)
  std::string archive_error;  // the same for the archive, as a whole message
  std::string lost;           // the lines for standard error that name what loading left out
};
RecordRead read_record(const std::string& dir);

// What a command changes: the twenty slots (stored when `store_twenty`) and the rounds new to
// the archive.
struct RecordChange {
  bool store_twenty = false;
  std::vector<ArchivedRound> added;
};

// Loads the record as the program does, lets `change` change the twenty slots and say what the
// archive gains (nothing stored when it gives neither), and stores both as the program does;
// `lost` gets what loading left out. A command waits for the folder's lock as long as `wait`
// says. Should another program store in between, the change is made again on what it stored.
Stored update_record(const std::string& dir, const LockWait& wait,
                     const std::function<RecordChange(History& twenty, const std::vector<ArchivedRound>& archive)>& change,
                     std::string& lost);

// A command's patience with another program's save: LockWait::kCommand, saying on standard error
// why it waits once the wait is long.
LockWait command_lock_wait();

// The golfer's name from "name.fil" as it holds it (printable() makes it fit for a line of text),
// or empty.
std::string stored_golfer_name(const std::string& dir);

}  // namespace velk
