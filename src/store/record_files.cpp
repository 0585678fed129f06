#include "store/record_files.h"

#include "base/format.h"
#include "model/archived.h"
#include "model/round_text.h"
#include "model/slots.h"

namespace velk {
namespace {

std::string scores_canon(const Slots& h, bool on_disk) { return on_disk ? ScoresFile::text_of(h) : std::string(); }

// A round as a message names it: its date and the figures "scores" holds.
std::string named(const Round& r) {
  return format("%s (%d, %.1f, %d)", iso_date(r).c_str(), r.score, r.rating, r.slope);
}

}  // namespace

Saved Saved::of(const Stored& s) {
  switch (s.outcome) {
    case Stored::Outcome::kStored: return {Outcome::kStored, {}};
    case Stored::Outcome::kNotDurable: return {Outcome::kNotDurable, s.reason};
    // A file changed under the lock by a program that takes none (an editor): trying again
    // reads it anew.
    case Stored::Outcome::kChangedByAnother:
    case Stored::Outcome::kFailed: break;
  }
  return {Outcome::kFailed, s.reason};
}

void RecordFiles::read_files() {
  disk_ = RecordOnDisk{};
  disk_.scores = scores_.load();
  disk_.scores_bytes = scores_.bytes();
  const ScoresLoad& sl = scores_.last_load();
  disk_.scores_known = sl.status == Files::Read::kOk;
  for (int line : sl.bad_lines)
    if (line >= 1 && line <= kSlots) disk_.unreadable[static_cast<std::size_t>(line - 1)] = true;
  disk_.archive = archive_file_.load();
  const ArchiveLoad& al = archive_file_.last_load();
  // A damaged archive says nothing of which rounds its bad lines held, so it loses none by them.
  disk_.archive_known = al.status == Files::Read::kOk && !al.damaged();

  disk_.archive_hashes = round_hashes(disk_.archive);
  journal_foreign_.clear();
  earlier_.reset();
  earlier_taken_ = false;
  const Files::Content& j = journal_.read();
  if (j.status == Files::Read::kMissing) return;
  if (j.status == Files::Read::kFailed) {
    journal_foreign_ = j.error;
  } else if (j.truncated) {
    journal_foreign_ = "it is larger than any journal VELK writes";
  } else if (auto own = read_journal(j.bytes)) {
    disk_.journal = std::move(own);
  } else if (auto earlier = read_earlier_journal(j.bytes)) {
    earlier_ = std::move(earlier);
    // A save of the version before, cut short once "scores" was written: its archive is taken,
    // and the file's is kept first, in case it was edited by hand since.
    if (disk_.scores_known && scores_.holds(earlier_->scores) && archive_file_.bytes() != earlier_->archive) {
      ArchiveLoad ignored;
      disk_.archive = read_archive(earlier_->archive, ignored);
      disk_.archive_hashes = round_hashes(disk_.archive);
      earlier_taken_ = true;
    }
  } else {
    journal_foreign_ = "it is not a journal VELK wrote";
  }
}

void RecordFiles::adopt(Reconciled r) {
  twenty_ = r.twenty;
  archive_ = std::move(r.archive);
  hand_edits_ = std::move(r.hand_edits);
}

Slots RecordFiles::load() {
  {
    Files::ReadHold hold(files_, ScoresFile::kName);
    read_files();
  }
  adopt(reconcile(disk_, std::move(disk_.archive)));
  return twenty_;
}

std::string RecordFiles::make_room_for_journal() {
  if (journal_foreign_.empty()) return {};
  const Stored moved = journal_.move_aside();
  if (!moved.written())
    return std::string(kJournal) + " is not VELK's own (" + journal_foreign_ + ") and could not be moved aside (" +
           moved.reason + ")";
  journals_kept_.push_back(journal_foreign_ + "|" + moved.backup);
  journal_foreign_.clear();
  return {};
}

Reconciled RecordFiles::read_under_lock(Saved& failed) {
  read_files();
  Reconciled r = reconcile(disk_, std::move(disk_.archive));
  // A save cut short between its writes is finished first, on its own journal, so that the
  // journal this save writes starts from files that agree.
  if (r.finished_cut_short_save && disk_.archive_hashes == disk_.journal->archive_after) {
    const Stored finished = scores_.save(r.twenty);
    if (!finished.written()) failed = {Saved::Outcome::kFailed, finished.reason};
    read_files();
    r = reconcile(disk_, std::move(disk_.archive));
  }
  const ScoresLoad& sl = scores_.last_load();
  // Short enough for one row of the notice, whose next row says that nothing changed.
  if (sl.status == Files::Read::kFailed)
    failed = {Saved::Outcome::kFailed, "the file could not be read (" + sl.unreadable + ")"};
  if (archive_file_.last_load().status == Files::Read::kFailed)
    failed = {Saved::Outcome::kFailed, "the archive could not be read (" + archive_file_.last_load().unreadable + ")"};
  return r;
}

Saved RecordFiles::save(const Change& change, SaveHow how) {
  Files::Hold hold(files_);
  if (std::string e = hold.take(ScoresFile::kName); !e.empty()) return {Saved::Outcome::kFailed, e};
  Saved failed{Saved::Outcome::kStored, {}};
  Reconciled r = read_under_lock(failed);
  const bool loses_rounds = r.archive_loses_rounds;
  const std::optional<Journal::Base> base = r.base;
  adopt(std::move(r));
  if (!failed.stored()) return failed;
  // The record as it stands stays the view until the save is through.
  Slots twenty = twenty_;
  // Room for the rounds a save adds, so that the copy never grows by half again as it takes them:
  // the archive may hold a million rounds.
  std::vector<Round> archive;
  archive.reserve(archive_.size() + kRoundsAddedInPlace);
  archive.assign(archive_.begin(), archive_.end());
  if (std::optional<std::string> refused = change(twenty, archive)) return {Saved::Outcome::kRefused, *refused};

  Writes w;
  w.archive_bytes = archive_text(archive, &w.archive_hashes);
  w.archive = archive_bytes_changed(w.archive_bytes);
  // An empty record is written as erasing writes it, as a first run's is.
  w.empty_form = how.erasing || (how.make_scores && count_rounds(twenty) == 0);
  const std::string scores_bytes = w.empty_form ? ScoresFile::empty_text() : ScoresFile::text_of(twenty);
  const bool scores_there = scores_.last_load().status == Files::Read::kOk;
  w.scores = !scores_.holds(scores_bytes) && (scores_there || w.archive || how.make_scores);
  // Rounds about to leave the archive by an erase or a hand edit, or an archive the journal of
  // the version before replaces: the file as it stands is kept first.
  w.keep_first = w.archive && (how.keep_archive_first || loses_rounds || earlier_taken_);
  w.erasing = how.keep_archive_first;
  // Rounds held in "scores" alone (a folder of an earlier version, a hand edit) are kept too.
  if (w.erasing && !archive_.empty()) {
    w.keep_first = true;
    w.erased_bytes = archive_text(archive_);
  }
  w.journal = Journal{scores_canon(disk_.scores, scores_there), ScoresFile::text_of(twenty), disk_.archive_hashes,
                      w.archive_hashes, std::nullopt};
  if (base && (base->scores != w.journal.scores_before || base->archive != w.journal.archive_before))
    w.journal.base = base;
  if (!w.archive && !w.scores) {
    twenty_ = twenty;
    archive_ = std::move(archive);
    return {Saved::Outcome::kStored, {}};
  }
  return write(std::move(w), twenty, std::move(archive));
}

bool RecordFiles::archive_bytes_changed(const std::string& bytes) const {
  return bytes != (archive_file_.on_disk() ? archive_file_.bytes() : archive_text({}));
}

Saved RecordFiles::write(Writes w, const Slots& twenty, std::vector<Round> archive) {
  std::string kept_first;
  if (w.keep_first) {
    const Stored kept = w.erasing ? archive_file_.keep_backup_of(w.erased_bytes) : archive_file_.keep_backup();
    // A backup written anew meets what every write of the folder meets: said as the files' own.
    if (!kept.written() && !archive_file_.on_disk()) return Saved::of(kept);
    if (!kept.written()) return {Saved::Outcome::kFailed, "the archive could not be kept first (" + kept.reason + ")"};
    kept_first = kept.backup;
  }
  if (std::string e = make_room_for_journal(); !e.empty()) return {Saved::Outcome::kFailed, e};
  const Stored journaled = journal_.store(journal_text(w.journal), false);
  // Its failure is the one the files would meet: the same folder, the same disk.
  if (!journaled.written()) return Saved::of(journaled);
  std::string not_durable = journaled.outcome == Stored::Outcome::kNotDurable ? journaled.reason : "";
  if (w.archive) {
    const Stored a = archive_file_.save(std::move(w.archive_bytes));
    if (!a.written()) return Saved::of(a);
    // Named only now that the rounds have left the file.
    if (!kept_first.empty()) (w.erasing ? erase_backups_ : edit_backups_).push_back(kept_first);
    if (not_durable.empty() && a.outcome == Stored::Outcome::kNotDurable) not_durable = a.reason;
  }
  twenty_ = twenty;
  archive_ = std::move(archive);
  if (w.scores) {
    const Stored s = w.empty_form ? scores_.save_empty() : scores_.save(twenty);
    // Nothing of the save is lost where the archive holds it: the journal finishes it at the next
    // load.
    if (!s.written()) return w.archive ? Saved{Saved::Outcome::kScoresBehind, s.reason} : Saved::of(s);
    // An erase of rounds that "scores" alone held: they have left it now.
    if (!w.archive && !kept_first.empty()) (w.erasing ? erase_backups_ : edit_backups_).push_back(kept_first);
    if (not_durable.empty() && s.outcome == Stored::Outcome::kNotDurable) not_durable = s.reason;
  }
  if (!not_durable.empty()) return {Saved::Outcome::kNotDurable, not_durable};
  return {Saved::Outcome::kStored, {}};
}

Saved RecordFiles::save_typed(std::span<const Round> typed) {
  const std::vector<Round> rounds(typed.begin(), typed.end());
  return save([&rounds](Slots& twenty, std::vector<Round>& archive) -> std::optional<std::string> {
    for (const Round& r : rounds) {
      place_round(twenty, r, new_round_slot(twenty));
      archive.push_back(archived(r));
    }
    return std::nullopt;
  });
}

Saved RecordFiles::save_change(int slot, const Round& before, const Round& after) {
  return save([&](Slots& twenty, std::vector<Round>& archive) -> std::optional<std::string> {
    auto holds_it = [&](int at) {
      const Round& r = twenty[static_cast<std::size_t>(at)];
      return !no_round(r) && stored_line(r) == stored_line(before);
    };
    int at = slot >= 0 && slot < kSlots && holds_it(slot) ? slot : -1;
    for (int k = 0; at < 0 && k < kSlots; ++k)
      if (holds_it(k)) at = k;
    if (at < 0) return "another program changed or removed that round";
    if (const auto place = archive_places(twenty, archive)[static_cast<std::size_t>(at)]) {
      change_in_place(archive[*place], after);
    } else {
      archive.push_back(archived(after));
    }
    place_round(twenty, after, at);
    return std::nullopt;
  });
}

Saved RecordFiles::erase() {
  return save(
      [](Slots& twenty, std::vector<Round>& archive) -> std::optional<std::string> {
        twenty = empty_slots();
        archive.clear();
        return std::nullopt;
      },
      {.keep_archive_first = true, .erasing = true});
}

Saved RecordFiles::settle() {
  const Saved s = save([](Slots&, std::vector<Round>&) { return std::optional<std::string>(); });
  if (!s.stored()) return s;
  // A save that wrote everything but could not flush its folders: the flushes are tried again.
  for (const char* name : {ArchiveFile::kName, ScoresFile::kName, kJournal})
    if (const Stored flushed = files_.flush(name); flushed.outcome == Stored::Outcome::kNotDurable)
      return Saved::of(flushed);
  return s;
}

Saved RecordFiles::make_if_missing() {
  if (scores_.last_load().status != Files::Read::kMissing) return {Saved::Outcome::kStored, {}};
  return save([](Slots&, std::vector<Round>&) { return std::optional<std::string>(); }, {.make_scores = true});
}

std::string RecordFiles::notes() const {
  const std::string scores = files_.shown_path(ScoresFile::kName), archive = files_.shown_path(ArchiveFile::kName);
  std::string t;
  for (const HandEdit& e : hand_edits_) {
    switch (e.kind) {
      case HandEdit::Kind::kScoresAdded:
        t += "velk: " + scores + ": the round of " + named(e.round) +
             " was typed in by hand; it is in the archive too\n";
        break;
      case HandEdit::Kind::kScoresRemoved:
        t += "velk: " + scores + ": the round of " + named(e.round) +
             " was taken out by hand; it is taken out of the archive too\n";
        break;
      case HandEdit::Kind::kScoresChanged:
        t += "velk: " + scores + ": the round of " + named(e.round) + " was changed by hand to " + named(e.becomes) +
             "; the archive's round is changed alike\n";
        break;
      case HandEdit::Kind::kArchiveAdded:
        t += "velk: " + archive + ": the round of " + named(e.round) +
             " was typed in by hand; it takes its place among the twenty of \"scores\"\n";
        break;
      case HandEdit::Kind::kArchiveRemoved:
        t += "velk: " + archive + ": the round of " + named(e.round) +
             " was taken out by hand; it is taken out of \"scores\" too\n";
        break;
    }
  }
  if (!journal_foreign_.empty())
    t += "velk: " + files_.shown_path(kJournal) + " is not VELK's own (" + journal_foreign_ +
         "); it is left as it is, and kept under another name by the next save\n";
  return t;
}

std::string RecordFiles::words_at_exit() const {
  std::string said;
  for (std::size_t k = 0; k < scores_.backups_kept().size(); ++k)
    said += "velk: \"" + files_.shown_path(ScoresFile::kName) + "\" " + scores_.backup_reasons()[k] +
            "; the file as it was is kept in " + files_.shown_path(scores_.backups_kept()[k]) + "\n";
  for (const std::string& kept : archive_file_.backups_kept())
    said += "velk: \"" + files_.shown_path(ArchiveFile::kName) +
            "\" held lines that do not read as rounds; the file as it was is kept in " + files_.shown_path(kept) + "\n";
  for (const std::string& kept : edit_backups_)
    said +=
        "velk: rounds taken out of the archive on account of hand edits are kept in " + files_.shown_path(kept) + "\n";
  for (const std::string& kept : journals_kept_) {
    const std::size_t bar = kept.rfind('|');
    said += "velk: " + files_.shown_path(kJournal) + " was not VELK's own (" + kept.substr(0, bar) +
            "); it is kept as " + files_.shown_path(kept.substr(bar + 1)) + "\n";
  }
  // Named, so that a mistaken erase can be undone without a search for the newest backup.
  for (const std::string& kept : erase_backups_)
    said += "velk: erased rounds are kept in " + files_.shown_path(kept) + " (velk import brings them back)\n";
  return said;
}

}  // namespace velk
