#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/round.h"
#include "model/whs_record.h"
#include "store/journal.h"

namespace velk {

// The two files and the journal as a load read them, before anything is made of them.
struct RecordOnDisk {
  Slots scores{};                         // as loaded: a line that does not read is an empty slot
  std::string scores_bytes;               // the file as it stands
  std::array<bool, kSlots> unreadable{};  // the slots whose lines did not read
  bool scores_known = true;               // false: missing or unreadable, so it says nothing
  std::vector<Round> archive;             // the rounds that read, in the file's order
  std::vector<RoundHash> archive_hashes;  // round_hashes(archive)
  bool archive_known = true;              // false: missing or unreadable
  std::optional<Journal> journal;         // VELK's own journal, when one stands there
};

// A hand edit carried from one file into the other, for a message.
struct HandEdit {
  enum class Kind {
    kScoresAdded,     // a round typed into "scores": recorded in the archive too
    kScoresRemoved,   // a round taken out of "scores": taken out of the archive too
    kScoresChanged,   // a round changed in "scores": changed in the archive, in its place
    kArchiveAdded,    // a round typed into the archive: placed among the twenty as an import would
    kArchiveRemoved,  // a round taken out of the archive: taken out of "scores" too
  };
  Kind kind;
  Round round;      // the round of "scores" it concerns (kArchiveAdded: the one placed)
  Round becomes{};  // kScoresChanged: what it was changed to
};

// The record as the next save will store it.
struct Reconciled {
  Slots twenty{};
  std::vector<Round> archive;
  // The journal's "scores" was taken: a save was cut short after its archive was written.
  bool finished_cut_short_save = false;
  // Hand edits take rounds out of the archive: it is kept as a backup before it is replaced.
  bool archive_loses_rounds = false;
  std::vector<HandEdit> hand_edits;
  // What the files were read against: what VELK last left in them, by the journal. None without
  // a journal.
  std::optional<Journal::Base> base;
};

// What the two files make together. Without a journal (a record of an earlier version, or one
// whose journal was removed), or when the archive is missing, the archive gains each round of
// the slots that it lacks. With one, the files are read against what the journal says VELK last
// left in them: a save cut short is finished, and what was changed by hand in one file since is
// carried into the other. A file that is missing or unreadable is no hand edit: it is made again
// from the other and the journal.
Reconciled reconcile(const RecordOnDisk& disk);
// The same with the archive's rounds given apart (disk.archive is not read), so that a load of a
// large archive does not copy them.
Reconciled reconcile(const RecordOnDisk& disk, std::vector<Round> archive);

// The text storing writes for a history (as ScoresFile does), and the history a text of it loads
// as. Exposed for the journal's sake.
Slots history_of_text(std::string_view text);

}  // namespace velk
