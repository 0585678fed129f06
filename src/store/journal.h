#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/whs_record.h"

namespace velk {

// What identifies one archived round among others: a hash of its line as the archive writes it.
using RoundHash = std::uint64_t;
RoundHash round_hash(const Round& round);
std::vector<RoundHash> round_hashes(std::span<const Round> rounds);

// The record's journal: written under the folder's lock before every save that changes a file,
// it says what "scores" and the archive held before the save and will hold after it. The archive
// is written first and "scores" after it, so a load tells from the two files which writes were
// made: both files as before, both as after, or the archive as after and "scores" as before (a
// save cut short between its writes, which the journal finishes). Files that are neither were
// edited by hand since, and the journal is the base the edits are read against.
struct Journal {
  std::string scores_before, scores_after;  // as storing writes them; empty: no file
  std::vector<RoundHash> archive_before, archive_after;
  // What VELK had last left in the files, where hand edits made them differ from what they held
  // when the save began: a save cut short before its archive was written is read as that base
  // again, so that the edits are carried as they would have been.
  struct Base {
    std::string scores;
    std::vector<RoundHash> archive;
  };
  std::optional<Base> base;
};

// The journal's bytes: a head line, both texts, the two archives' hashes (the second as what it
// shares with the first at either end, and the rest), and a check of all of it.
std::string journal_text(const Journal& journal);
// The journal those bytes hold, or nothing when they are not a journal as VELK writes it whole.
std::optional<Journal> read_journal(std::string_view bytes);

// A journal of the version before (a save of a change or an erase: both files as the save meant
// them to be, and nothing of what they held before).
struct EarlierJournal {
  std::string scores, archive;
};
std::optional<EarlierJournal> read_earlier_journal(std::string_view bytes);

}  // namespace velk
