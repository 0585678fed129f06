#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/outcome.h"
#include "model/round.h"
#include "model/whs_record.h"
#include "store/files.h"
#include "store/record_files.h"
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
  Slots history{};
  std::vector<Round> archive;  // every round, oldest recorded first (see RecordFiles)
  std::string error;           // why "scores" could not be read at all; empty when it could (or is missing)
  std::string archive_error;   // the same for the archive, as a whole message
  std::string lost;            // the lines for standard error that name what loading left out
  std::string notes;           // what the load found that is no fault (hand edits carried), for standard error
};
// Waits for a save of another program's to end first (command_lock_wait), never for long.
RecordRead read_record(const std::string& dir);
// A command's outcome with what the load said before its own words: the faults (which make a
// success status 1), and the notes, which are no fault.
Outcome with_record_words(Outcome o, const RecordRead& read);

// What a save of a command's said on its way, for standard error.
struct RecordSaid {
  std::string lost;   // what the load under the lock left out: faults
  std::string notes;  // hand edits carried and backups kept: no faults
};

// Takes the folder's lock (waiting as long as `wait` says), reads the record under it as the
// program does, lets `change` change the twenty slots and the archive, and stores what changed.
Saved update_record(const std::string& dir, const LockWait& wait, const RecordFiles::Change& change, RecordSaid& said);

// A command's patience with another program's save: LockWait::kCommand, saying on standard error
// why it waits once the wait is long.
LockWait command_lock_wait();

// The golfer's name from "name.fil" as it holds it (printable() makes it fit for a line of text),
// or empty.
std::string stored_golfer_name(const std::string& dir);

}  // namespace velk
