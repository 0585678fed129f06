#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/round.h"
#include "model/whs_record.h"
#include "store/archive_file.h"
#include "store/files.h"
#include "store/journal.h"
#include "store/reconcile.h"
#include "store/scores_file.h"
#include "store/stored.h"

namespace velk {

// How a save of the record ended.
struct Saved {
  enum class Outcome {
    kStored,        // both files hold the record as the save made it, and are on disk
    kFailed,        // nothing of the save is in place; `reason` says why
    kRefused,       // the change no longer made sense (its round was changed or removed meanwhile)
    kNotDurable,    // in place, but a folder could not be flushed to disk: a power cut may lose it
    kScoresBehind,  // the archive holds the save, but "scores" could not be written; the next
                    // save, of any kind, writes it
  };
  Saved() = default;
  Saved(Outcome o, std::string why) : outcome(o), reason(std::move(why)) {}
  // A store of one file's, as the save it was part of ended by it.
  static Saved of(const Stored& s);

  Outcome outcome = Outcome::kFailed;
  std::string reason;  // empty when stored

  bool stored() const { return outcome == Outcome::kStored; }
  // The archive holds the save, on disk or not yet durably.
  bool written() const {
    return outcome == Outcome::kStored || outcome == Outcome::kNotDurable || outcome == Outcome::kScoresBehind;
  }
};

// What a save does beyond its change.
struct SaveHow {
  bool keep_archive_first = false;  // a numbered backup of the archive before it is replaced
  bool erasing = false;             // "scores" as erasing writes it
  bool make_scores = false;         // a "scores" is written even where nothing else is
};

// The golfer's rounds on disk as one truth. The archive holds every round and is the truth;
// "scores" holds the twenty slots the screens show, and is written from the record after the
// archive. Every save takes the folder's lock first and reads both files again under it, so
// that it is made on the files as they stand and never on a copy another program has since
// outdated; before it writes either file it stores the journal, which says what both held
// before the save and will hold after it (see journal.h). A load reads both and the journal and
// writes nothing: what it gives is the record as the next save will store it, a save cut short
// finished and hand edits carried from one file into the other.
class RecordFiles {
 public:
  static constexpr const char* kJournal = "archive.csv.journal";
  // Where something in the journal's place that is not VELK's own is kept, numbered.
  static constexpr const char* kJournalBackup = "archive.csv.journal.bak";

  explicit RecordFiles(Files& files)
      : files_(files),
        scores_(files),
        archive_file_(files),
        journal_(files, {kJournal, kJournalBackup, kArchiveReadLimit, "the journal", false}) {}

  Slots load();
  const Slots& twenty() const { return twenty_; }
  // Every round, oldest recorded first.
  const std::vector<Round>& archive() const { return archive_; }
  const ScoresLoad& scores_load() const { return scores_.last_load(); }
  const ArchiveLoad& archive_load() const { return archive_file_.last_load(); }
  // Whether "scores" was there when last read: a failed save that finds none leaves none.
  bool scores_on_disk() const { return scores_.on_disk(); }

  // What a save does to the record as it stands under the lock: it changes the twenty slots and
  // the archive, or says why it no longer makes sense (then nothing is stored).
  using Change = std::function<std::optional<std::string>(Slots& twenty, std::vector<Round>& archive)>;
  Saved save(const Change& change, SaveHow how = {});

  // The screens' saves. Rounds typed, each placed in the twenty as it was typed. One round of
  // the twenty changed: refused when no slot holds `before` any more. Every round erased, the
  // archive first kept as a numbered backup (when that cannot be done, nothing is erased).
  Saved save_typed(std::span<const Round> typed);
  Saved save_change(int slot, const Round& before, const Round& after);
  Saved erase();
  // Only what the record itself needs: a save cut short finished, hand edits carried, a folder
  // flushed again. What trying again after a save that was partly written does.
  Saved settle();
  // A first run's file: the empty history, where no "scores" was.
  Saved make_if_missing();

  // What the last load or save found beside the rounds (hand edits carried, a journal that is not
  // VELK's own), a line each for a command's standard error; none of it is a fault.
  std::string notes() const;
  // One line for each backup the saves kept, for standard error once the terminal is given back.
  std::string words_at_exit() const;

 private:
  // Reads both files and the journal into disk_ (the folder locked or not, as the caller holds).
  void read_files();
  void adopt(Reconciled r);
  // Reads the files under the lock as a save does, a save cut short finished first; `failed` set
  // where the save cannot go on.
  Reconciled read_under_lock(Saved& failed);
  bool archive_bytes_changed(const std::string& bytes) const;
  // What a save writes: the journal always, then the archive and "scores" where they change.
  struct Writes {
    Journal journal;
    std::string archive_bytes;
    std::vector<RoundHash> archive_hashes;
    bool archive = false, scores = false;
    bool empty_form = false;  // "scores" as erasing writes it
    bool keep_first = false;  // the archive kept as a backup before it is replaced
    bool erasing = false;     // that backup is an erase's
    // An erase's backup: the archive as the record held it, rounds of "scores" the file lacks
    // among them.
    std::string erased_bytes;
  };
  Saved write(Writes w, const Slots& twenty, std::vector<Round> archive);
  // What a save takes without moving the copy of the archive it changes: the screens' few rounds,
  // an add, a short import.
  static constexpr std::size_t kRoundsAddedInPlace = 256;
  // Frees the journal's name of whatever is not VELK's own there; empty, or why it could not.
  std::string make_room_for_journal();

  Files& files_;
  ScoresFile scores_;
  ArchiveFile archive_file_;
  RecordOnDisk disk_;
  CheckedFile journal_;
  std::string journal_foreign_;            // what stands in the journal's place that is not VELK's, if anything
  std::optional<EarlierJournal> earlier_;  // a journal of the version before
  bool earlier_taken_ = false;             // its archive was taken: the file's is kept as a backup first
  Slots twenty_ = empty_slots();
  std::vector<Round> archive_;
  std::vector<HandEdit> hand_edits_;
  std::vector<std::string> erase_backups_, edit_backups_, journals_kept_;
};

}  // namespace velk
