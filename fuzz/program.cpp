// The whole program, headless, on keys and a folder the fuzzer chooses: a starting "scores", an
// archive, a journal of VELK's own or something else in its place, backups, a failure at any of
// the store's writes, another program storing between two keys, and a second run over the same
// folder. Nothing may crash, every run ends on its closing screen, and the record keeps its
// promises: see the checks below.
//
// Input. The first byte: see Setup. With its high bit clear (the inputs of earlier versions):
// two bytes giving the length of "scores" (little-endian), its bytes, then the keys; the first
// writes fail. With it set: the eight bytes of Folder (what stands in the folder, which seam
// calls fail, another program, a second run), "scores" and then the archive each after a
// two-byte length, two bytes for each round of the save made before the run, then the keys;
// with a second run, the first run's keys after a two-byte length, and the second's after them.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/printer.h"
#include "entry/review.h"
#include "model/archived.h"
#include "model/batch.h"
#include "model/slots.h"
#include "scratch.h"
#include "shell/dispatcher.h"
#include "shell/menu.h"
#include "shell/store_failure.h"
#include "store/archive_file.h"
#include "store/files.h"
#include "store/journal.h"
#include "store/reconcile.h"
#include "store/record_files.h"
#include "store/scores_file.h"

namespace {

using velk::Screen;
using velk::Stored;
using velk::fuzz::fail;
namespace fs = std::filesystem;

constexpr const char* kScores = velk::ScoresFile::kName;
constexpr const char* kArchive = velk::ArchiveFile::kName;
constexpr const char* kJournal = velk::RecordFiles::kJournal;

// The input, read from the front; past its end every byte is 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : all_(reinterpret_cast<const char*>(data), size) {}
  std::uint8_t byte() { return at_ < all_.size() ? static_cast<std::uint8_t>(all_[at_++]) : 0; }
  unsigned u16() {
    const unsigned lo = byte();
    return lo | (static_cast<unsigned>(byte()) << 8);
  }
  std::string_view part(std::size_t n) {
    n = std::min(n, all_.size() - std::min(at_, all_.size()));
    const std::string_view p = all_.substr(std::min(at_, all_.size()), n);
    at_ += n;
    return p;
  }
  std::string_view rest() { return part(all_.size()); }

 private:
  std::string_view all_;
  std::size_t at_ = 0;
};

struct Setup {
  enum class Name { kStored, kMissing, kEmpty } name;
  enum class Scores { kFile, kMissing, kDirectory } scores;
  int failing_writes;  // without Folder: the first writes fail as on a full disk
  bool printer_refuses;
  bool extended;  // Folder follows

  explicit Setup(std::uint8_t b) {
    const int n = b & 3, s = (b >> 2) & 3;
    name = n == 2 ? Name::kMissing : n == 3 ? Name::kEmpty : Name::kStored;
    scores = s == 2 ? Scores::kMissing : s == 3 ? Scores::kDirectory : Scores::kFile;
    failing_writes = (b >> 4) & 3;
    printer_refuses = (b >> 6) & 1;
    extended = (b >> 7) & 1;
  }
};

// What stands in the folder before the first run, beyond "scores" and the name.
struct Folder {
  enum class Prior { kNone, kWhole, kCutBeforeArchive, kCutBeforeScores } prior = Prior::kNone;
  // What is put in the journal's place after that save.
  enum class Journal {
    kAsLeft,
    kDamaged,
    kForeign,
    kDirectory,
    kLink,
    kFifo,
    kEarlier,
    kRemoved
  } journal = Journal::kAsLeft;
  bool archive_first = false;   // the archive's bytes stand before the save
  bool scores_edited = false;   // "scores" is given its bytes again after it, as by hand
  bool archive_edited = false;  // so is the archive
  int prior_rounds = 0;
  bool second_run = false;
  bool backups = false;  // the golfer's own backups and notes beside the record
  int other_writer = 0;  // what another program stores, before the key numbered other_at
  unsigned other_at = 0;
  // The seam calls numbered fail_from + k fail, for each bit k of fail_mask.
  unsigned fail_from = 0, fail_mask = 0;
  std::uint8_t errnos = 0;

  void read(Input& in) {
    const std::uint8_t a = in.byte(), b = in.byte();
    prior = static_cast<Prior>(a & 3);
    journal = static_cast<Journal>((a >> 2) & 7);
    archive_first = (a >> 5) & 1;
    scores_edited = (a >> 6) & 1;
    archive_edited = (a >> 7) & 1;
    prior_rounds = b & 7;
    second_run = (b >> 3) & 1;
    backups = (b >> 4) & 1;
    other_writer = (b >> 5) & 7;
    other_at = in.byte();
    fail_from = in.byte();
    fail_mask = in.u16();
    errnos = in.byte();
  }
};

// The files beside the record that are the golfer's own: never removed or changed.
const std::pair<const char*, const char*> kGolfersFiles[] = {
    {"scores.bak", "a backup the golfer made by hand\n"},
    {"archive.csv.bak", "date,holes,score,rating,slope,pcc\r\n2020-01-01,18,90,72.0,113,0\r\n"},
    {"archive.csv.journal.bak", "the golfer's own notes\n"},
    {"notes.txt", "the golfer's notes\n"},
};
constexpr const char* kElsewhere = "elsewhere.txt";  // what a link in the journal's place names
constexpr const char* kForeignJournal = "a file of the golfer's that happens to bear this name\n";

// --- The screens the checks look for, as the program draws them --------------------------------

using Row = std::array<std::uint8_t, velk::kCols>;

class Blank : public velk::Backend {
 public:
  std::optional<std::uint8_t> read_byte() override { return std::nullopt; }
};

enum class Notice { kNone, kFailed, kBehind, kNotDurable, kRefused };

struct Looks {
  Row record_another{};  // the question after a round is confirmed, wherever it stands
  Row menu_title{}, menu_word{};
  struct Drawn {
    Notice notice;
    Row row;  // the notice's first row, which says what happened
  };
  std::vector<Drawn> notices;
  std::array<std::uint8_t, 256> code_points{};  // how many each cell is as UTF-8 text

  Looks() {
    Blank none;
    {
      velk::Console c(none);
      velk::draw_record_another(c);
      record_another = c.screen().cells[1];
    }
    velk::Console m(none);
    velk::draw_menu(m, "Pat ");
    // The title and the word MENU: the menu's alone, and no name in them.
    menu_title = m.screen().cells[1];
    menu_word = m.screen().cells[7];
    const std::pair<Notice, velk::Saved::Outcome> kinds[] = {{Notice::kFailed, velk::Saved::Outcome::kFailed},
                                                             {Notice::kBehind, velk::Saved::Outcome::kScoresBehind},
                                                             {Notice::kNotDurable, velk::Saved::Outcome::kNotDurable},
                                                             {Notice::kRefused, velk::Saved::Outcome::kRefused}};
    for (const auto& [notice, outcome] : kinds)
      for (bool erasing : {false, true}) {
        velk::Console c(none);
        velk::draw_store_failure(c, erasing, velk::Saved{outcome, "why"}, true);
        notices.push_back({notice, c.screen().cells[1]});
      }
    for (int cell = 0; cell < 256; ++cell) {
      Screen s;
      s.cells[0][0] = static_cast<std::uint8_t>(cell);
      std::size_t n = 0;
      for (unsigned char ch : s.row_text(0)) n += (ch & 0xC0) != 0x80;
      code_points[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(n - (velk::kCols - 1));
    }
  }
  Notice notice(const Screen& s) const {
    for (const Drawn& d : notices)
      if (same(s.cells[1], d.row)) return d.notice;
    return Notice::kNone;
  }
  bool is_menu(const Screen& s) const { return same(s.cells[1], menu_title) && same(s.cells[7], menu_word); }
  bool asks_record_another(const Screen& s) const {
    for (const Row& r : s.cells)
      if (same(r, record_another)) return true;
    return false;
  }

  // Rows compared eight cells at a time, outside the fuzzer's view: at every key wait, this is
  // most of what the checks cost, and what it compares is not the program's to explore.
  __attribute__((no_sanitize("coverage"))) static bool same(const Row& a, const Row& b) {
    static_assert(velk::kCols % 8 == 0);
    for (std::size_t k = 0; k < a.size(); k += 8) {
      std::uint64_t x, y;
      __builtin_memcpy(&x, a.data() + k, 8);
      __builtin_memcpy(&y, b.data() + k, 8);
      if (x != y) return false;
    }
    return true;
  }
};

const Looks& looks() {
  static const Looks l;
  return l;
}

// --- The record as it stands ---------------------------------------------------------------------

// The rounds of an archive as a multiset to compare: each by the hash of its line, as the
// journal names them.
using Rounds = std::vector<velk::RoundHash>;
Rounds sorted(Rounds hashes) {
  std::sort(hashes.begin(), hashes.end());
  return hashes;
}
Rounds rounds_of(const std::vector<velk::Round>& archive) { return sorted(velk::round_hashes(archive)); }

std::multiset<std::string> slot_lines(const velk::Slots& h) {
  std::multiset<std::string> lines;
  for (const velk::Round& r : h)
    if (!velk::no_round(r)) lines.insert(velk::stored_line(r));
  return lines;
}

// The record as a load gives it now; taken while a save holds the folder's lock too, as a reader
// that does not wait for it.
struct Loaded {
  velk::Slots twenty;
  std::vector<velk::Round> archive;
  bool archive_whole = true;
};
Loaded load(const std::string& dir) {
  velk::Files quiet(dir, velk::LockWait{std::chrono::milliseconds(0)});
  velk::RecordFiles record(quiet);
  Loaded l;
  l.twenty = record.load();
  l.archive = record.archive();
  l.archive_whole = record.archive_load().bad_lines.empty();
  return l;
}

// What the harness knows of the record, across both runs, and of the save under way.
struct Watch {
  std::string dir;
  // The archive's rounds as the last save that went through made them, or as the first load
  // gave them: what every save must start from and every load must give back.
  Rounds record;
  Rounds saving;                       // what the save under way makes them, once it writes either file
  std::optional<std::string> scores;   // "scores" as it must stand: as set up or as last stored
  bool scores_stored = false;          // by VELK, in a run or by another program
  std::optional<std::string> archive;  // the same for the archive
  bool archive_stored = false;
  std::set<std::string> scores_versions, archive_versions;  // every text each file has held
  // Every record the archive's rounds have made: an erase keeps the archive as the record held it,
  // rounds that "scores" alone held among them.
  std::set<Rounds> record_versions;
  int typed = 0;  // rounds confirmed on the screens since the menu and not stored
  bool asked_record_another = false;

  // The save under way: what it wrote since the last key wait.
  struct Attempt {
    bool any = false;
    bool journal_tried = false;
    bool batch = false;
    bool archive_written = false;
    bool record_failed = false;       // a write of the journal, the archive or "scores" failed
    bool not_durable = false;         // one went through but may not survive a power cut
    bool scores_failed_last = false;  // "scores" was the last of them, and it failed
    bool flush_failed = false;        // a folder's flush failed
  } attempt;

  void set_up_done() {
    const Loaded l = load(dir);
    record = rounds_of(l.archive);
    record_versions.insert(record);
    scores = read_file(kScores);
    archive = read_file(kArchive);
    if (scores) scores_versions.insert(*scores);
    if (archive) archive_versions.insert(*archive);
  }
  std::optional<std::string> read_file(const char* name) const {
    struct stat st {};
    if (::lstat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return velk::fuzz::read_bytes(dir + "/" + name);
  }

  // Before the journal of a save is stored: the save must start from the record as last stored,
  // and change it by its one operation alone.
  void before_journal(std::string_view bytes) {
    const std::optional<velk::Journal> j = velk::read_journal(bytes);
    if (!j) fail("the journal VELK writes does not read back as one");
    const Loaded now = load(dir);
    if (rounds_of(now.archive) != record) fail("a save starts from a record other than the one last stored");
    const std::vector<velk::RoundHash> before = velk::round_hashes(now.archive);
    const std::vector<velk::RoundHash>& after = j->archive_after;
    const velk::Slots twenty_after = velk::history_of_text(j->scores_after);
    const std::multiset<std::string> had = slot_lines(now.twenty), has = slot_lines(twenty_after);
    attempt.batch = false;
    saving = sorted(after);
    if (after.empty() && !before.empty()) return;  // an erase
    if (after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin())) {
      const std::size_t added = after.size() - before.size();
      if (typed == 0) {
        // A change of a round the archive cannot hold (one of a hand-edited "scores" beyond the
        // entry fields' ranges) adds the round it becomes; nothing else adds a round untyped.
        std::multiset<std::string> left = has;
        int gone = 0;
        bool gone_archivable = false;
        for (const velk::Round& r : now.twenty) {
          if (velk::no_round(r)) continue;
          if (auto it = left.find(velk::stored_line(r)); it != left.end()) {
            left.erase(it);
          } else {
            ++gone;
            gone_archivable |= velk::archivable(r);
          }
        }
        if (added != 1 || gone != 1 || gone_archivable) fail("rounds were added to the archive though none was typed");
        return;
      }
      attempt.batch = true;
      if (added != static_cast<std::size_t>(typed))
        fail(std::to_string(added) + " rounds stored for " + std::to_string(typed) + " typed");
      // A batch of new rounds drops no round of the history it is added to while the result
      // still has an empty slot.
      if (has.size() < static_cast<std::size_t>(velk::kSlots))
        for (const std::string& round : had)
          if (has.count(round) < had.count(round)) fail("a round was dropped while an empty slot was free: " + round);
      return;
    }
    if (after.size() == before.size()) {
      std::size_t differ = 0;
      for (std::size_t k = 0; k < after.size(); ++k) differ += after[k] != before[k];
      if (differ == 0 || (differ == 1 && typed == 0)) return;  // nothing, or a change
    }
    fail("a save changed the archive beyond its one operation");
  }

  void stored(std::string_view name, std::string_view bytes, const Stored& s) {
    const bool journal = name == kJournal, is_archive = name == kArchive, is_scores = name == kScores;
    if (!journal && !is_archive && !is_scores) return;
    attempt.any = true;
    if (journal) attempt.journal_tried = true;
    if (attempt.journal_tried) {
      if (!s.written()) attempt.record_failed = true;
      if (s.outcome == Stored::Outcome::kNotDurable) attempt.not_durable = true;
      attempt.scores_failed_last = is_scores && !s.written();
    }
    if (!s.written()) return;
    // The save went through once either file is written after its journal (an erase of a
    // record without an archive file writes "scores" alone).
    if (attempt.journal_tried && !journal) {
      record = saving;
      record_versions.insert(record);
    }
    if (is_archive) {
      archive = std::string(bytes);
      archive_stored = true;
      archive_versions.insert(*archive);
      if (attempt.journal_tried) attempt.archive_written = true;
      if (attempt.batch) typed = 0;
    }
    if (is_scores) {
      scores = std::string(bytes);
      scores_stored = true;
      scores_versions.insert(*scores);
    }
  }

  // At a key wait: what the screen says of the save just tried must be what it did.
  void presented(const Screen& s) {
    const Looks& look = looks();
    const bool menu = look.is_menu(s);
    if (attempt.any) judge(s, menu);
    attempt = {};
    if (menu) typed = 0;  // entering the menu drops what was typed and not stored
    const bool asks = look.asks_record_another(s);
    if (asks && !asked_record_another) ++typed;
    asked_record_another = asks;
  }
  void judge(const Screen& s, bool menu) const {
    const Attempt& a = attempt;
    switch (looks().notice(s)) {
      case Notice::kFailed:
      case Notice::kRefused:
        if (a.archive_written) fail("the notice says nothing was stored though the archive was");
        if (a.journal_tried && !a.record_failed) fail("the failure notice stands though every write went through");
        break;
      case Notice::kBehind:
        if (!a.archive_written || !a.scores_failed_last)
          fail("the notice says the archive holds the save and \"scores\" does not, which is not so");
        break;
      case Notice::kNotDurable:
        if (!a.not_durable && !a.flush_failed) fail("the notice says a flush failed though none did");
        if (a.record_failed) fail("the notice says the save was written though a write failed");
        break;
      case Notice::kNone:
        // The first run's empty record is made silently at the menu; every other save says so.
        if (!menu && (a.record_failed || a.not_durable)) fail("a failed save is shown as done");
        break;
    }
  }
};

// --- The file layer with failures -----------------------------------------------------------------

// Which seam calls fail, and how, for both runs.
struct Faults {
  int first_writes = 0;  // without Folder
  bool numbered = false;
  unsigned from = 0, mask = 0, calls = 0;
  std::uint8_t errnos = 0;
  bool removal_failed = false;        // a temporary or a backup may have been left
  std::set<std::string> left_behind;  // the names whose removal failed

  enum Op { kWrite, kSyncFile, kRename, kSyncFolder, kUnlink, kLink, kRenameAside };
  // 0, or the errno the call fails with.
  int next(Op op) {
    if (!numbered) {
      if (op != kWrite || first_writes == 0) return 0;
      --first_writes;
      return ENOSPC;
    }
    const unsigned n = calls++;
    if (n < from || n - from >= 16 || !((mask >> (n - from)) & 1)) return 0;
    // Besides plain failures, those the store takes another way: a folder that cannot be
    // flushed at all, a file system without hard links, a name taken meanwhile.
    static const std::vector<int> kErrnos[] = {{ENOSPC, EIO, EDQUOT},        {EIO, ENOSPC},
                                               {EIO, ENOSPC, EXDEV, EACCES}, {EIO, EINVAL, ENOSPC},
                                               {EIO, EBUSY, EACCES},         {EIO, EPERM, EEXIST, EMLINK, ENOSPC},
                                               {EIO, EEXIST, EXDEV}};
    const std::vector<int>& choices = kErrnos[op];
    const int e = choices[(errnos + n) % choices.size()];
    return e;
  }
};

class FuzzFiles : public velk::Files {
 public:
  FuzzFiles(std::string dir, Faults& faults, Watch& watch) : Files(std::move(dir)), faults_(faults), watch_(watch) {}

  using Files::store;
  Stored store(std::string_view name, std::string_view bytes, const StoreOptions& how) override {
    if (name == kJournal) watch_.before_journal(bytes);
    const Stored s = Files::store(name, bytes, how);
    watch_.stored(name, bytes, s);
    return s;
  }

 protected:
  bool write_all(int fd, std::string_view bytes) override {
    const int e = faults_.next(Faults::kWrite);
    if (e == 0) return Files::write_all(fd, bytes);
    Files::write_all(fd, bytes.substr(0, bytes.size() / 2));
    errno = e;
    return false;
  }
  int sync_file(int fd) override {
    const int e = faults_.next(Faults::kSyncFile);
    return e ? e : Files::sync_file(fd);
  }
  int rename_at(int from_fd, const char* from, int to_fd, const char* to) override {
    const int e = faults_.next(Faults::kRename);
    return e ? e : Files::rename_at(from_fd, from, to_fd, to);
  }
  int sync_folder(int fd) override {
    const int e = faults_.next(Faults::kSyncFolder);
    if (e && e != EINVAL) watch_.attempt.flush_failed = true;
    return e ? e : Files::sync_folder(fd);
  }
  int unlink_at(int dir_fd, const char* name) override {
    const int e = faults_.next(Faults::kUnlink);
    if (e == 0) return Files::unlink_at(dir_fd, name);
    faults_.removal_failed = true;
    faults_.left_behind.insert(fs::path(name).filename().string());
    return e;
  }
  int link_at(int from_fd, const char* from, int to_fd, const char* to) override {
    const int e = faults_.next(Faults::kLink);
    if (e) faults_.removal_failed = true;  // a name skipped as taken leaves a gap among the backups
    return e ? e : Files::link_at(from_fd, from, to_fd, to);
  }
  int rename_no_replace(int from_fd, const char* from, int to_fd, const char* to) override {
    const int e = faults_.next(Faults::kRenameAside);
    return e ? e : Files::rename_no_replace(from_fd, from, to_fd, to);
  }

 private:
  Faults& faults_;
  Watch& watch_;
};

// Another program storing in the folder between two keys, as `velk add` does.
void other_program_stores(const std::string& dir, int kind, Watch& watch) {
  std::vector<velk::Round> rows;
  const velk::Round recent = velk::archive_round({2031, 5, 17}, 18, 84, 713, 125, 0);
  if (kind == 1 || kind >= 4) rows.push_back(recent);
  if (kind == 2 || kind >= 4) rows.push_back(velk::archive_round({2031, 5, 18}, 9, 41, 355, 120, 0));
  if (kind == 3 || kind == 5) rows.push_back(velk::archive_round({1990, 1, 2}, 18, 95, 720, 130, 0));
  if (kind >= 6) rows.push_back(recent);  // the same round again is another round
  velk::Files other(dir, velk::LockWait{std::chrono::milliseconds(0)});
  velk::RecordFiles record(other);
  record.load();
  const velk::Saved s = record.save([&](velk::Slots& twenty, std::vector<velk::Round>& archive) {
    std::vector<velk::Round> added;
    velk::record_batch(twenty, archive, rows, added, velk::Rows::kTyped);
    archive.insert(archive.end(), added.begin(), added.end());
    return std::optional<std::string>();
  });
  if (!s.written()) return;
  const Loaded l = load(dir);
  watch.record = rounds_of(l.archive);
  watch.record_versions.insert(watch.record);
  for (auto [name, text, stored] : {std::tuple{kScores, &watch.scores, &watch.scores_stored},
                                    std::tuple{kArchive, &watch.archive, &watch.archive_stored}}) {
    const std::optional<std::string> now = watch.read_file(name);
    if (now != *text) {
      *text = now;
      *stored = true;
      if (now) (name == kScores ? watch.scores_versions : watch.archive_versions).insert(*now);
    }
  }
}

class Keys : public velk::Backend {
 public:
  Keys(std::string_view bytes, Watch& watch, unsigned& keys_read, std::function<void()> between)
      : bytes_(bytes), watch_(watch), keys_read_(keys_read), between_(std::move(between)) {}
  std::optional<std::uint8_t> read_byte() override {
    if (between_) between_();
    ++keys_read_;
    if (next_ >= bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[next_++]);
  }
  void present(const Screen& s) override {
    if (s.row < 0 || s.row >= velk::kRows || s.col < 0 || s.col >= velk::kCols) fail("the cursor left the screen");
    watch_.presented(s);
    last = &s;
  }
  const Screen* last = nullptr;

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
  Watch& watch_;
  unsigned& keys_read_;
  std::function<void()> between_;
};

class Paper : public velk::Printer {
 public:
  explicit Paper(bool refuses) : refuses_(refuses) {}
  std::string print(std::string_view) override { return refuses_ ? "the printer is out of paper" : ""; }

 private:
  bool refuses_;
};

void check_rows(const Screen& s) {
  for (int r = 0; r < velk::kRows; ++r) {
    std::size_t n = 0;
    for (std::uint8_t cell : s.cells[static_cast<std::size_t>(r)]) n += looks().code_points[cell];
    if (n != static_cast<std::size_t>(velk::kCols)) fail("row " + std::to_string(r) + " is not 80 cells");
  }
}

void check_closing_screen(const Screen& s) {
  static const Row kFirst = [] {
    Row r;
    r.fill(' ');
    std::memcpy(r.data(), "END OF VELK", 11);
    return r;
  }();
  Row blank;
  blank.fill(' ');
  if (s.cells[0] != kFirst) fail("the closing screen is not END OF VELK");
  for (int r = 1; r < velk::kRows; ++r)
    if (s.cells[static_cast<std::size_t>(r)] != blank) fail("the closing screen has more than END OF VELK");
}

// Every line as storing or erasing writes it, so that loading it gives back the same history.
void check_stored(const std::string& bytes) {
  std::size_t from = 0;
  int lines = 0;
  for (std::size_t nl; (nl = bytes.find('\n', from)) != std::string::npos; from = nl + 1, ++lines) {
    const std::string line = bytes.substr(from, nl + 1 - from);
    velk::Round s{};
    if (line != velk::empty_line() && !(velk::parse_line(line, s) && velk::stored_line(s) == line))
      fail("stored line " + std::to_string(lines) + " does not load back as written: " + line);
  }
  if (lines != velk::kSlots || from != bytes.size()) fail("\"scores\" was not stored as twenty whole lines");
}

// What the golfer reads once the terminal is given back: lines of velk's, and every file they
// name as kept is there.
void check_words_at_exit(const std::string& words, const velk::fuzz::Scratch& dir) {
  if (!words.empty() && words.back() != '\n') fail("the words at exit do not end their line");
  const std::string folder = dir.path() + "/";
  for (std::size_t from = 0; from < words.size();) {
    const std::size_t nl = words.find('\n', from);
    const std::string line = words.substr(from, nl - from);
    if (!line.starts_with("velk: ")) fail("a line of the words at exit is not velk's: " + line);
    for (std::size_t at = line.find(" kept "); at != std::string::npos; at = line.find(" kept ", at + 1)) {
      const std::size_t named = line.find(folder, at);
      if (named == std::string::npos) continue;
      const std::size_t end = line.find_first_of(" )", named);
      const std::string path = line.substr(named, end == std::string::npos ? std::string::npos : end - named);
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(path, ec))) fail("the words at exit name a backup that is not there: " + line);
    }
    from = nl + 1;
  }
}

// For reproducing a finding by hand: the screen at the last key wait and the files left.
void show(const Screen* s, const velk::fuzz::Scratch& dir) {
  if (s)
    for (int r = 0; r < velk::kRows; ++r) std::fprintf(stderr, "%s\n", s->row_text(r).c_str());
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::fprintf(stderr, "--- %s\n", entry.path().filename().c_str());
    if (entry.is_regular_file() && !entry.is_symlink())
      std::fprintf(stderr, "%s", velk::fuzz::read_bytes(entry.path().string()).c_str());
  }
}

// What stands in the journal's place before the first run that is not VELK's own: how to tell
// it again.
struct Foreign {
  Folder::Journal kind = Folder::Journal::kAsLeft;
  std::string bytes;  // a file's
  bool matches(const fs::path& p) const {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    switch (kind) {
      case Folder::Journal::kDirectory: return fs::is_directory(st) && fs::exists(p / "inside.txt");
      case Folder::Journal::kLink: return fs::is_symlink(st) && fs::read_symlink(p, ec) == kElsewhere;
      case Folder::Journal::kFifo: return fs::is_fifo(st);
      default: return fs::is_regular_file(st) && velk::fuzz::read_bytes(p.string()) == bytes;
    }
  }
};

bool numbered_from(const std::string& entry, const std::string& base) {
  if (entry == base) return true;
  if (entry.size() <= base.size() + 1 || entry.compare(0, base.size() + 1, base + ".") != 0) return false;
  return std::all_of(entry.begin() + static_cast<long>(base.size()) + 1, entry.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The rounds of a save made before the run, two bytes each.
std::vector<velk::Round> prior_rounds(Input& in, int n) {
  std::vector<velk::Round> rows;
  for (int k = 0; k < n; ++k) {
    const std::uint8_t a = in.byte(), b = in.byte();
    const velk::Date day{static_cast<std::int16_t>(2020 + (a & 7)), static_cast<std::int16_t>(1 + ((a >> 3) & 7)),
                         static_cast<std::int16_t>(1 + b % 28)};
    const int holes = (a & 0x80) ? 9 : 18;
    rows.push_back(velk::archive_round(day, holes, holes == 18 ? 70 + b % 40 : 36 + b % 20,
                                       holes == 18 ? 690 + (a & 0x40 ? 40 : 0) : 355, 113 + (b >> 4), 0));
  }
  return rows;
}

// The store's file layer where one file's stores fail: a save cut short there.
class CutFiles : public velk::Files {
 public:
  CutFiles(std::string dir, std::string cut) : Files(std::move(dir)), cut_(std::move(cut)) {}
  using Files::store;
  Stored store(std::string_view name, std::string_view bytes, const StoreOptions& how) override {
    if (name == cut_) return {Stored::Outcome::kFailed, "cut short"};
    return Files::store(name, bytes, how);
  }

 private:
  std::string cut_;
};

// Lays out the folder before the first run; returns what stands in the journal's place that is
// not VELK's own.
Foreign set_up(const velk::fuzz::Scratch& dir, const Setup& setup, const Folder& folder, std::string_view scores,
               std::string_view archive, const std::vector<velk::Round>& rows) {
  if (setup.name == Setup::Name::kStored) dir.put("name.fil", "Pat Golfer\n");
  if (setup.name == Setup::Name::kEmpty) dir.put("name.fil", "");
  if (setup.scores == Setup::Scores::kFile) dir.put(kScores, scores);
  if (setup.scores == Setup::Scores::kDirectory) fs::create_directory(dir.at(kScores));
  if (!setup.extended) return {};
  if (folder.archive_first) dir.put(kArchive, archive);
  if (folder.prior != Folder::Prior::kNone) {
    const char* cut = folder.prior == Folder::Prior::kCutBeforeArchive  ? kArchive
                      : folder.prior == Folder::Prior::kCutBeforeScores ? kScores
                                                                        : "";
    CutFiles files(dir.path(), cut);
    velk::RecordFiles record(files);
    record.load();
    record.save([&](velk::Slots& twenty, std::vector<velk::Round>& a) {
      std::vector<velk::Round> added;
      velk::record_batch(twenty, a, rows, added, velk::Rows::kTyped);
      a.insert(a.end(), added.begin(), added.end());
      return std::optional<std::string>();
    });
  }
  if (folder.scores_edited && setup.scores == Setup::Scores::kFile) dir.put(kScores, scores);
  if (folder.archive_edited) dir.put(kArchive, archive);
  if (folder.backups)
    for (const auto& [name, text] : kGolfersFiles) dir.put(name, text);

  Foreign foreign{folder.journal, {}};
  const std::string journal = dir.at(kJournal);
  auto replace = [&] {
    std::error_code ec;
    fs::remove_all(journal, ec);
  };
  switch (folder.journal) {
    case Folder::Journal::kAsLeft: break;
    case Folder::Journal::kDamaged: {
      std::string bytes = dir.get(kJournal).value_or("velk journal 2\n20\n");
      bytes[bytes.size() / 2] ^= 0x20;
      replace();
      dir.put(kJournal, bytes);
      foreign.bytes = bytes;
      break;
    }
    case Folder::Journal::kForeign:
      replace();
      dir.put(kJournal, kForeignJournal);
      foreign.bytes = kForeignJournal;
      break;
    case Folder::Journal::kDirectory:
      replace();
      fs::create_directory(journal);
      dir.put(std::string(kJournal) + "/inside.txt", "kept\n");
      break;
    case Folder::Journal::kLink:
      replace();
      dir.put(kElsewhere, kForeignJournal);
      fs::create_symlink(kElsewhere, journal);
      break;
    case Folder::Journal::kFifo:
      replace();
      if (::mkfifo(journal.c_str(), 0600) != 0) fail("cannot make a FIFO in the scratch directory");
      break;
    case Folder::Journal::kEarlier: {
      // A save of the version before, its archive the input's: VELK's own, and taken where
      // "scores" is as it says.
      const std::string held = dir.get(kScores).value_or("");
      replace();
      dir.put(kJournal, "velk journal 1\n" + std::to_string(held.size()) + "\n" + held +
                            std::to_string(archive.size()) + "\n" + std::string(archive));
      foreign.kind = Folder::Journal::kAsLeft;
      break;
    }
    case Folder::Journal::kRemoved:
      replace();
      foreign.kind = Folder::Journal::kAsLeft;
      break;
  }
  return foreign;
}

// After each run: the folder keeps every promise of the record.
void check_folder(const velk::fuzz::Scratch& dir, const Setup& setup, const Watch& watch, const Faults& faults,
                  const Foreign& foreign, const std::set<std::string>& there_before, bool golfers_files) {
  // No temporary file is left, save where its removal was made to fail; a backup of "scores"
  // holds "scores" as it stood, and one damaged file is kept once; an archive's backup holds an
  // archive as it stood.
  int scores_backups = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp.") != std::string::npos && !faults.left_behind.count(name)) fail(name + " was left behind");
    if (there_before.count(name)) continue;
    if (numbered_from(name, "scores.bak")) {
      ++scores_backups;
      if (!watch.scores_versions.count(velk::fuzz::read_bytes(entry.path().string())))
        fail(name + " is not \"scores\" as it stood");
    }
    if (numbered_from(name, "archive.csv.bak")) {
      const std::string kept = velk::fuzz::read_bytes(entry.path().string());
      velk::ArchiveLoad ignored;
      if (!watch.archive_versions.count(kept) &&
          !watch.record_versions.count(rounds_of(velk::read_archive(kept, ignored))))
        fail(name + " is neither the archive as it stood nor the record as it was");
    }
  }
  if (scores_backups > 1 && !faults.removal_failed) fail("one damaged file was kept twice");

  // Nothing of the golfer's is removed or changed; what stood in the journal's place is where
  // it was, or moved aside whole.
  for (const auto& [name, text] : kGolfersFiles)
    if (golfers_files && dir.get(name) != std::optional<std::string>(text)) fail(std::string(name) + " was changed");
  if (there_before.count(kElsewhere) && dir.get(kElsewhere) != std::optional<std::string>(kForeignJournal))
    fail("the file a link in the journal's place names was changed");
  if (foreign.kind != Folder::Journal::kAsLeft) {
    int found = foreign.matches(dir.at(kJournal));
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (!there_before.count(name) && numbered_from(name, velk::RecordFiles::kJournalBackup))
        found += foreign.matches(entry.path());
    }
    if (found != 1) fail("what stood in the journal's place is gone or kept twice");
  }

  if (setup.scores == Setup::Scores::kDirectory) {
    if (!fs::is_directory(dir.at(kScores)) || watch.scores_stored) fail("a directory named scores was replaced");
    return;
  }
  // "scores" as it started or as last stored, in twenty lines that read; the archive as it
  // started or as last stored, and then whole.
  if (watch.read_file(kScores) != watch.scores) fail("\"scores\" is not what was last stored");
  if (watch.scores_stored) check_stored(*watch.scores);
  if (watch.read_file(kArchive) != watch.archive) fail("the archive is not what was last stored");
  // No round the record held is lost or counted twice from one run to the next, and with what a
  // load adds the archive holds every round of the slots.
  const Loaded now = load(dir.path());
  if (watch.archive_stored && !now.archive_whole) fail("the archive does not read whole");
  if (rounds_of(now.archive) != watch.record) fail("a load gives other rounds than the record last stored");
  if (velk::with_slots_added(now.archive, now.twenty) != now.archive)
    fail("a round of the slots is missing from the archive a load gives");
}

std::set<std::string> entries(const velk::fuzz::Scratch& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velk::fuzz::Scratch dir;
  if (size < 3) return -1;  // not kept in the corpus
  Input in(data, size);
  const Setup setup(in.byte());
  Folder folder;
  if (setup.extended) folder.read(in);
  const std::string_view start = in.part(in.u16());
  const std::string_view archive = setup.extended ? in.part(in.u16()) : std::string_view();
  const std::vector<velk::Round> rows = prior_rounds(in, setup.extended ? folder.prior_rounds : 0);
  std::string_view keys = in.rest(), second_keys;
  if (folder.second_run) {
    const std::size_t first = std::min<std::size_t>(keys.size() < 2 ? 0 : (keys[0] & 0xFF) | ((keys[1] & 0xFF) << 8),
                                                    keys.size() < 2 ? 0 : keys.size() - 2);
    const std::string_view both = keys.substr(std::min<std::size_t>(2, keys.size()));
    keys = both.substr(0, first);
    second_keys = both.substr(first);
  }

  dir.clean();
  const Foreign foreign = set_up(dir, setup, folder, start, archive, rows);
  const std::set<std::string> there_before = entries(dir);
  Watch watch;
  watch.dir = dir.path();
  watch.set_up_done();

  Faults faults;
  faults.first_writes = setup.failing_writes;
  faults.numbered = setup.extended;
  faults.from = folder.fail_from;
  faults.mask = folder.fail_mask;
  faults.errnos = folder.errnos;
  unsigned keys_read = 0;
  auto between = [&] {
    if (folder.other_writer != 0 && keys_read == folder.other_at)
      other_program_stores(dir.path(), folder.other_writer, watch);
  };

  for (const std::string_view run_keys : {keys, second_keys}) {
    Keys backend(run_keys, watch, keys_read, between);
    FuzzFiles files(dir.path(), faults, watch);
    Paper paper(setup.printer_refuses);
    velk::Console console(backend);
    velk::Dispatcher dispatcher(console, files, paper);
    watch.typed = 0;
    watch.asked_record_another = false;
    if (dispatcher.run() != 0) fail("the exit status is not 0");
    if (watch.attempt.any && backend.last) watch.presented(*backend.last);
    if (std::getenv("VELK_FUZZ_SHOW")) show(backend.last, dir);
    if (backend.last) check_rows(*backend.last);
    check_words_at_exit(dispatcher.words_at_exit(), dir);
    check_closing_screen(console.screen());
    check_folder(dir, setup, watch, faults, foreign, there_before, folder.backups);
    if (!folder.second_run) break;
  }
  return 0;
}
