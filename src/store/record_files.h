#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/round.h"
#include "model/archived.h"
#include "model/whs_record.h"
#include "store/archive_file.h"
#include "store/files.h"
#include "store/scores_file.h"
#include "store/stored.h"

namespace velk {

// The golfer's rounds on disk as one truth: the twenty slots of "scores", which the screens show,
// and the archive of every round. A save writes "scores" first and the archive after it, under
// one hold of the folder's lock, so that a crash between the two leaves a round in "scores" that
// the archive lacks, which the next load adds to the archive. A change of one round and an erase
// cannot be mended so: they first store a journal holding both files as they are to be, and a
// load that finds "scores" as the journal has it takes the archive from the journal.
class RecordFiles {
 public:
  static constexpr const char* kJournal = "archive.csv.journal";

  explicit RecordFiles(Files& files) : files_(files), scores_(files), archive_file_(files) {}

  // Loads both files and writes nothing. A save cut short is finished in memory (see above), and
  // a round of "scores" that the archive lacks (a hand edit, a record made before there was an
  // archive) is added to the archive, at the end of its date; the next save writes it.
  History load();
  const ScoresLoad& scores_load() const { return scores_.last_load(); }
  const ArchiveLoad& archive_load() const { return archive_file_.last_load(); }
  // Every round, oldest recorded first, as loaded and saved since.
  const std::vector<ArchivedRound>& archive() const { return archive_; }
  ScoresFile& scores() { return scores_; }

  // New rounds: `twenty` is stored when `store_twenty` (the program always stores its slots),
  // then the archive with `added` at its end. Once "scores" is written the rounds are the
  // archive's; when the archive then fails, the outcome is kArchiveBehind and the next save of
  // any kind writes the archive again.
  Stored save_new(const History& twenty, std::span<const ArchivedRound> added, bool store_twenty = true);
  // One round of the slots changed from `before` to `after`: changed in the archive too, in its
  // place.
  Stored save_change(const History& twenty, const Round& before, const Round& after);
  // Every round erased, from "scores" and the archive; the archive as it was is first kept as a
  // numbered backup, and when that cannot be done nothing is erased.
  Stored erase();

  // One line for each backup the saves kept, for standard error once the terminal is given back.
  std::string words_at_exit() const;

 private:
  Stored store_archive(const Stored& twenty);
  // Before a save begins: writes what the archive in memory holds beyond the file (a save cut
  // short, rounds of "scores" it lacked), and removes a journal that has been acted on.
  Stored settle();
  Stored with_journal(const std::string& scores_after, std::vector<ArchivedRound> archive_after,
                      const std::function<Stored()>& store_twenty);

  Files& files_;
  ScoresFile scores_;
  ArchiveFile archive_file_;
  std::vector<ArchivedRound> archive_;
  std::vector<ArchivedRound> archive_on_disk_;  // as the file holds it, by the last load or store
  bool archive_behind_ = false;  // archive_ holds more than the file: a save writes it
  bool journal_seen_ = false;    // a journal stood beside the files at the load: a save removes it
  std::vector<std::string> erase_backups_;
};

}  // namespace velk
