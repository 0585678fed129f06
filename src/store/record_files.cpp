#include "store/record_files.h"

#include <cstdlib>
#include <functional>
#include <optional>

#include "base/format.h"
#include "model/whs.h"

namespace velk {
namespace {

constexpr std::string_view kJournalHead = "velk journal 1\n";
constexpr std::size_t kJournalLimit = 16 * 1024 * 1024;

struct Journal {
  std::string scores, archive;  // the two files as the save cut short meant them to be
};

std::string journal_text(const Journal& j) {
  return std::string(kJournalHead) + format("%zu\n", j.scores.size()) + j.scores + format("%zu\n", j.archive.size()) +
         j.archive;
}

// A length on a line of its own, then that many bytes.
std::optional<std::string> counted_part(std::string_view& rest) {
  const std::size_t nl = rest.find('\n');
  if (nl == std::string_view::npos || nl == 0 || nl > 12) return std::nullopt;
  char* end = nullptr;
  const std::string digits(rest.substr(0, nl));
  const unsigned long long n = std::strtoull(digits.c_str(), &end, 10);
  if (end != digits.c_str() + digits.size() || n > rest.size() - nl - 1) return std::nullopt;
  std::string part(rest.substr(nl + 1, n));
  rest.remove_prefix(nl + 1 + n);
  return part;
}

// A journal as a store wrote it whole, or nothing (a store is atomic: a torn one is not there).
std::optional<Journal> read_journal(const Files::Content& c) {
  if (c.status != Files::Read::kOk || c.truncated) return std::nullopt;
  std::string_view rest = c.bytes;
  if (!rest.starts_with(kJournalHead)) return std::nullopt;
  rest.remove_prefix(kJournalHead.size());
  auto scores = counted_part(rest);
  auto archive = scores ? counted_part(rest) : std::nullopt;
  if (!archive || !rest.empty()) return std::nullopt;
  return Journal{*scores, *archive};
}

// The outcome of the whole save: the twenty slots' own, unless the archive could not follow.
Stored joined(const Stored& twenty, const Stored& archive) {
  if (!archive.written())
    return {Stored::Outcome::kArchiveBehind, archive.reason, twenty.backup};
  if (twenty.outcome == Stored::Outcome::kNotDurable) return twenty;
  if (archive.outcome == Stored::Outcome::kNotDurable) return {Stored::Outcome::kNotDurable, archive.reason, twenty.backup};
  return twenty;
}

}  // namespace

History RecordFiles::load() {
  const History twenty = scores_.load();
  archive_ = archive_file_.load();
  archive_on_disk_ = archive_;
  archive_behind_ = false;
  const Files::Content journal = files_.read(kJournal, kJournalLimit);
  journal_seen_ = journal.status != Files::Read::kMissing;
  // "scores" as the journal has it: the save got past the twenty slots, and the archive is the
  // journal's, whether or not its own store was done.
  if (auto j = read_journal(journal); j && scores_.holds(j->scores) && !archive_file_.holds(j->archive)) {
    ArchiveLoad ignored;
    archive_ = read_archive(j->archive, ignored);
    archive_behind_ = true;
  }
  const std::size_t held = archive_.size();
  archive_ = with_slots_added(std::move(archive_), twenty);
  if (archive_.size() != held) archive_behind_ = true;
  return twenty;
}

Stored RecordFiles::store_archive(const Stored& twenty) {
  if (!twenty.written()) return twenty;
  Stored archive{Stored::Outcome::kStored, {}};
  if (archive_behind_) {
    archive = archive_file_.save(archive_);
    if (archive.written()) {
      archive_behind_ = false;
      archive_on_disk_ = archive_;
    }
  }
  // A journal left by a save cut short has been acted on by now.
  if (archive.written() && journal_seen_ && files_.remove(kJournal).written()) journal_seen_ = false;
  return joined(twenty, archive);
}

Stored RecordFiles::settle() {
  if (archive_behind_) {
    const Stored a = archive_file_.save(archive_);
    // Its failure is the one the save would meet: the same folder, the same disk.
    if (!a.written()) return {a.outcome, a.reason};
    archive_behind_ = false;
    archive_on_disk_ = archive_;
  }
  if (journal_seen_ && files_.remove(kJournal).written()) journal_seen_ = false;
  return {Stored::Outcome::kStored, {}};
}

Stored RecordFiles::save_new(const History& twenty, std::span<const ArchivedRound> added, bool store_twenty) {
  Files::Hold hold(files_);
  if (const Stored settled = settle(); !settled.written()) return settled;
  std::vector<ArchivedRound> archive_after = archive_;
  archive_after.insert(archive_after.end(), added.begin(), added.end());
  // Where a load after a crash between the two writes would find the archive as it is to be (the
  // rounds added are the slots' new ones, in order), no journal is needed: the common case.
  if (!store_twenty || with_slots_added(archive_, twenty) == archive_after) {
    const Stored slots = store_twenty ? scores_.save(twenty) : Stored{Stored::Outcome::kStored, {}};
    if (slots.written() && !added.empty()) {
      archive_ = std::move(archive_after);
      archive_behind_ = true;
    }
    return store_archive(slots);
  }
  return with_journal(ScoresFile::text_of(twenty), std::move(archive_after), [&] { return scores_.save(twenty); });
}

Stored RecordFiles::with_journal(const std::string& scores_after, std::vector<ArchivedRound> archive_after,
                                 const std::function<Stored()>& store_twenty) {
  Files::Hold hold(files_);
  // A journal still needed to finish an earlier save must not be written over.
  if (const Stored settled = settle(); !settled.written()) return settled;
  const Stored journal = files_.store(kJournal, journal_text({scores_after, archive_text(archive_after)}));
  // Its failure is the failure "scores" would have met: the same folder, the same disk.
  if (!journal.written()) return {Stored::Outcome::kFailed, journal.reason};
  journal_seen_ = true;
  const Stored slots = store_twenty();
  if (!slots.written()) {
    // Nothing changed: the journal no longer matches "scores", so it would be ignored anyway.
    if (files_.remove(kJournal).written()) journal_seen_ = false;
    return slots;
  }
  archive_ = std::move(archive_after);
  archive_behind_ = true;
  return store_archive(slots);
}

Stored RecordFiles::save_change(const History& twenty, const Round& before, const Round& after) {
  std::vector<ArchivedRound> archive_after = archive_;
  bool found = false;
  for (ArchivedRound& a : archive_after)
    if (same_round(a, before)) {
      // Its holes and playing conditions stay; the figures the screen changes are changed.
      const ArchivedRound now = archived(after);
      a.year = now.year, a.month = now.month, a.day = now.day;
      a.score = now.score, a.rating_tenths = now.rating_tenths, a.course_slope = now.course_slope;
      found = true;
      break;
    }
  if (!found) archive_after.push_back(archived(after));
  return with_journal(ScoresFile::text_of(twenty), std::move(archive_after), [&] { return scores_.save(twenty); });
}

Stored RecordFiles::erase() {
  Files::Hold hold(files_);
  if (const Stored settled = settle(); !settled.written()) return settled;
  const Stored kept = archive_file_.keep_backup();
  if (!kept.written())
    return {Stored::Outcome::kFailed, "the archive could not be kept first (" + kept.reason + ")"};
  const Stored erased = with_journal(ScoresFile::empty_text(), {}, [&] { return scores_.save_empty(); });
  // Named at the end only where the rounds are erased (an archive still to be emptied is
  // emptied by the journal).
  if (erased.written() && !kept.backup.empty())
    erase_backups_.push_back(kept.backup);
  return erased;
}

std::string RecordFiles::words_at_exit() const {
  std::string said;
  for (std::size_t k = 0; k < scores_.backups_kept().size(); ++k)
    said += "velk: \"" + files_.shown_path(ScoresFile::kName) + "\" " + scores_.backup_reasons()[k] +
            "; the file as it was is kept in " + files_.shown_path(scores_.backups_kept()[k]) + "\n";
  for (const std::string& kept : archive_file_.backups_kept())
    said += "velk: \"" + files_.shown_path(ArchiveFile::kName) +
            "\" held lines that do not read as rounds; the file as it was is kept in " + files_.shown_path(kept) + "\n";
  // Named, so that a mistaken erase can be undone without a search for the newest backup.
  for (const std::string& kept : erase_backups_)
    said += "velk: erased rounds are kept in " + files_.shown_path(kept) + " (velk import brings them back)\n";
  return said;
}

}  // namespace velk
