// "scores" and the archive as one truth: every save made under the lock from the files as they
// stand, what a crash at any point between its writes leaves, and another program storing
// between a window's load and its save.
#include "store/record_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/import.h"
#include "model/archived.h"
#include "model/batch.h"
#include "model/slots.h"
#include "support/cases.h"
#include "support/program.h"
#include "support/records.h"
#include "support/rounds_seen.h"
#include "support/text.h"

namespace velk {
namespace {

using test::for_each_case;
using test::history_of;
using test::played;
using test::read_file;
using test::TempDir;
using test::write_file;

// Where a crash stops the program: before the store, removal, backup or move it is about to make.
struct Crash : std::runtime_error {
  Crash() : std::runtime_error("crashed") {}
};

// Files that crash before their `crash_at`-th write of any kind (from 0); -1: never.
class CrashingFiles : public Files {
 public:
  CrashingFiles(std::string dir, int crash_at) : Files(std::move(dir)), crash_at_(crash_at) {}
  using Files::store;
  Stored store(std::string_view name, std::string_view bytes, const StoreOptions& how) override {
    step();
    return Files::store(name, bytes, how);
  }
  Stored remove(std::string_view name) override {
    step();
    return Files::remove(name);
  }
  Stored back_up(std::string_view name, std::string_view as) override {
    step();
    return Files::back_up(name, as);
  }
  Stored store_backup(std::string_view as, std::string_view bytes) override {
    step();
    return Files::store_backup(as, bytes);
  }
  Stored move_aside(std::string_view name, std::string_view as) override {
    step();
    return Files::move_aside(name, as);
  }
  int steps() const { return steps_; }

 private:
  void step() {
    if (steps_++ == crash_at_) throw Crash();
  }
  int crash_at_;
  int steps_ = 0;
};

std::multiset<std::string> keys_of(const std::vector<Round>& rounds) {
  std::multiset<std::string> k;
  for (const Round& r : rounds) k.insert(archive_line(r));
  return k;
}

std::string slots_of(const Slots& h) { return ScoresFile::text_of(h); }

Round nine(int16_t day, int16_t score) { return archive_round({2024, 5, day}, 9, score, 355, 120, 0); }

// A record of a few rounds in both files, the archive holding more than the twenty slots show.
struct Record {
  TempDir dir;
  std::vector<Round> twenty = {played(2024, 6, 1, 88, 71.3f, 128), played(2024, 6, 8, 90, 70.5f, 121),
                               played(2024, 6, 15, 85, 72.0f, 113)};
  std::vector<Round> archive;
  Record() {
    archive = {nine(1, 44), archived(twenty[0]), archived(twenty[1]), archived(twenty[2])};
    write_file(dir.path() + "/scores", slots_of(history_of(twenty)));
    write_file(dir.path() + "/archive.csv", archive_text(archive));
  }
  std::string at(const char* name) const { return dir.path() + "/" + name; }
};

struct Loaded {
  std::string slots;
  std::multiset<std::string> archive;
  bool operator==(const Loaded&) const = default;
};

Loaded load_fresh(const std::string& dir) {
  Files files(dir);
  RecordFiles record(files);
  const Slots h = record.load();
  return {slots_of(h), keys_of(record.archive())};
}

std::vector<Round> load_fresh_archive(const std::string& dir) {
  Files files(dir);
  RecordFiles record(files);
  record.load();
  return record.archive();
}

// An import's change: the rows merged as `velk import` merges them.
RecordFiles::Change merged(std::vector<Round> rows) {
  return [rows](Slots& twenty, std::vector<Round>& archive) -> std::optional<std::string> {
    std::vector<Round> added;
    record_batch(twenty, archive, rows, added);
    archive.insert(archive.end(), added.begin(), added.end());
    return std::nullopt;
  };
}

const Round kAdded = played(2024, 6, 22, 87, 71.3f, 128);
const Round kChanged = played(2024, 6, 8, 93, 70.5f, 121);

struct SaveCase {
  const char* what;
  std::function<Saved(RecordFiles&, const Slots&)> run;
  std::function<Slots(const Record&)> twenty_after;
  std::function<std::vector<Round>(const Record&)> archive_after;
};

const SaveCase kSaves[] = {
    {"a round typed", [](RecordFiles& r, const Slots&) { return r.save_typed(std::vector<Round>{kAdded}); },
     [](const Record& rec) {
       auto t = rec.twenty;
       t.push_back(kAdded);
       return history_of(t);
     },
     [](const Record& rec) {
       auto a = rec.archive;
       a.push_back(archived(kAdded));
       return a;
     }},
    {"an import of a round and a nine-hole round",
     [](RecordFiles& r, const Slots&) {
       return r.save(merged({archived(kAdded), nine(2, 41)}));
     },
     [](const Record& rec) {
       auto t = rec.twenty;
       t.push_back(kAdded);
       return history_of(t);
     },
     [](const Record& rec) {
       auto a = rec.archive;
       a.push_back(archived(kAdded));
       a.push_back(nine(2, 41));
       return a;
     }},
    {"a change of one round",
     // The 8th of June is the second newest.
     [](RecordFiles& r, const Slots& h) { return r.save_change(1, h[1], kChanged); },
     [](const Record& rec) {
       auto t = rec.twenty;
       t[1] = kChanged;
       return history_of(t);
     },
     [](const Record& rec) {
       auto a = rec.archive;
       a[2] = archived(kChanged);
       return a;
     }},
    {"an erase", [](RecordFiles& r, const Slots&) { return r.erase(); }, [](const Record&) { return empty_slots(); },
     [](const Record&) { return std::vector<Round>{}; }},
};

// Every save, cut short before each of its writes and then loaded: the record is the old one or
// the new one whole, never a mix and never a round twice, and the next save leaves both files as
// the record loaded.
TEST(RecordFiles, ACrashBeforeAnyWriteOfASaveLosesNoRoundAndCountsNoneTwice) {
  for (bool with_journal : {false, true}) {
    for (const SaveCase& save : kSaves) {
      int writes = 0;
      for (int crash_at = 0;; ++crash_at) {
        SCOPED_TRACE(std::string(save.what) + (with_journal ? ", after an earlier save" : ", on a record of before") +
                     ", crashing before write " + std::to_string(crash_at));
        Record rec;
        if (with_journal) {
          Files files(rec.dir.path());
          RecordFiles record(files);
          record.load();
          ASSERT_EQ(record.save(merged({nine(3, 45)})).reason, "");
          rec.archive.push_back(nine(3, 45));
        }
        const Loaded before{slots_of(history_of(rec.twenty)), keys_of(rec.archive)};
        const Loaded after{slots_of(save.twenty_after(rec)), keys_of(save.archive_after(rec))};
        bool crashed = false;
        {
          CrashingFiles files(rec.dir.path(), crash_at);
          RecordFiles record(files);
          const Slots h = record.load();
          try {
            EXPECT_EQ(save.run(record, h).reason, "");
          } catch (const Crash&) {
            crashed = true;
          }
          writes = files.steps();
        }
        const Loaded seen = load_fresh(rec.dir.path());
        EXPECT_TRUE(seen == before || seen == after) << "neither the old record nor the new:\n" << seen.slots;
        if (!crashed) {
          EXPECT_EQ(seen, after);
          break;
        }
        // The next save, of nothing new, stores the record as the load gave it.
        {
          Files files(rec.dir.path());
          RecordFiles record(files);
          record.load();
          ASSERT_EQ(record.settle().reason, "");
        }
        EXPECT_EQ(read_file(rec.at("archive.csv")),
                  archive_text(seen == before ? rec.archive : save.archive_after(rec)));
        EXPECT_EQ(load_fresh(rec.dir.path()), seen);
      }
      EXPECT_GE(writes, 3) << save.what << " wrote fewer than the journal and both files";
    }
  }
}

// Batches of rounds typed as the screens place them, each save cut short at a random write: no
// round that "scores" was ever seen to hold is missing from the archive a load gives.
TEST(RecordFiles, RoundsPushedOutOfTheTwentyStayWhateverTheCrashes) {
  std::mt19937 rng(7);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  TempDir dir;
  test::RoundsSeen ever;
  for (int process = 0; process < 400; ++process) {
    CrashingFiles files(dir.path(), pick(0, 6));
    RecordFiles record(files);
    try {
      record.load();
      for (int batch = 0; batch < 3; ++batch) {
        std::vector<Round> typed;
        for (int n = pick(1, 3); n > 0; --n)
          typed.push_back(played(static_cast<int16_t>(pick(1980, 1999)), static_cast<int16_t>(pick(1, 12)),
                                 static_cast<int16_t>(pick(1, 28)), static_cast<int16_t>(pick(60, 130)),
                                 static_cast<float>(pick(600, 890)) / 10.0f, static_cast<int16_t>(pick(55, 155))));
        record.save_typed(typed);
      }
    } catch (const Crash&) {
    }
    Files fresh(dir.path());
    RecordFiles seen(fresh);
    const Slots twenty = seen.load();
    ASSERT_EQ(ever.missing(twenty, seen.archive()), "") << "process " << process << ": gone from the archive";
  }
}

TEST(RecordFiles, ARoundOfScoresThatTheArchiveLacksIsAddedAtTheEndOfItsDate) {
  struct Case {
    const char* what;
    std::string archive;             // the file's bytes; empty: no file
    std::vector<std::string> added;  // what the load adds, in order
  } cases[] = {
      {"a record made before there was an archive",
       "",
       {"2024-06-01,18,88,71.3,128,0", "2024-06-08,18,90,70.5,121,0", "2024-06-15,18,85,72.0,113,0"}},
      {"a round typed into scores by hand",
       "date,holes,score,rating,slope,pcc\r\n2024-06-01,18,88,71.3,128,0\r\n2024-06-15,18,85,72.0,113,0\r\n",
       {"2024-06-08,18,90,70.5,121,0"}},
      {"a nine-hole round is not an eighteen-hole one",
       "date,holes,score,rating,slope,pcc\r\n2024-06-01,9,88,71.3,128,0\r\n2024-06-08,18,90,70.5,121,0\r\n"
       "2024-06-15,18,85,72.0,113,0\r\n",
       {"2024-06-01,18,88,71.3,128,0"}},
      {"playing conditions do not make it another round",
       "date,holes,score,rating,slope,pcc\r\n2024-06-01,18,88,71.3,128,2\r\n2024-06-08,18,90,70.5,121,0\r\n"
       "2024-06-15,18,85,72.0,113,-1\r\n",
       {}},
  };
  for_each_case(cases, [&](const Case& c) {
    Record rec;
    if (c.archive.empty())
      std::filesystem::remove(rec.at("archive.csv"));
    else
      write_file(rec.at("archive.csv"), c.archive);
    const auto before = test::names_in(rec.dir.path());
    Files files(rec.dir.path());
    RecordFiles record(files);
    record.load();
    std::vector<std::string> lines;
    for (const Round& r : record.archive()) lines.push_back(archive_line(r));
    const std::size_t held = lines.size() - c.added.size();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(held), lines.end()), c.added);
    EXPECT_EQ(test::names_in(rec.dir.path()), before) << "loading writes nothing";
    if (!c.archive.empty()) {
      EXPECT_EQ(read_file(rec.at("archive.csv")), c.archive);
    }
  });
  // Two equal rounds in the slots are two rounds, and so in the archive.
  Record twice;
  twice.twenty.push_back(twice.twenty[0]);
  write_file(twice.at("scores"), slots_of(history_of(twice.twenty)));
  EXPECT_EQ(keys_of(load_fresh_archive(twice.dir.path())).count("2024-06-01,18,88,71.3,128,0"), 2u);
}

TEST(RecordFiles, AnEraseKeepsTheArchiveFirstAndErasesNothingWhenItCannot) {
  Record rec;
  {
    Files files(rec.dir.path());
    RecordFiles record(files);
    record.load();
    ASSERT_EQ(record.erase().reason, "");
    // Said once the terminal is given back, so that a mistaken erase can be undone.
    EXPECT_EQ(record.words_at_exit(), "velk: erased rounds are kept in " + rec.dir.path() +
                                          "/archive.csv.bak (velk import brings them back)\n");
  }
  EXPECT_EQ(read_file(rec.at("archive.csv.bak")), archive_text(rec.archive));
  EXPECT_EQ(read_file(rec.at("archive.csv")), archive_text({}));
  EXPECT_EQ(read_file(rec.at("scores")), ScoresFile::empty_text());

  // With a thousand backups there already, the erase is refused and changes nothing.
  Record full;
  for (int n = 0; n < 1000; ++n)
    write_file(full.at("archive.csv.bak") + (n ? "." + std::to_string(n) : std::string()), "old\n");
  Files files(full.dir.path());
  RecordFiles record(files);
  record.load();
  const Saved s = record.erase();
  EXPECT_EQ(s.outcome, Saved::Outcome::kFailed);
  EXPECT_EQ(s.reason, "the archive could not be kept first (there are 1000 backups already)");
  EXPECT_EQ(load_fresh(full.dir.path()).slots, slots_of(history_of(full.twenty)));
  EXPECT_EQ(read_file(full.at("archive.csv")), archive_text(full.archive));
}

// An erase keeps every round the record held, wherever it was held: a folder of an earlier version
// has "scores" alone, and a round typed into "scores" by hand is one the archive file lacks.
TEST(RecordFiles, AnEraseKeepsTheRoundsOfScoresThatTheArchiveFileLacks) {
  for (bool archive_there : {false, true}) {
    for (int crash_at = 0;; ++crash_at) {
      SCOPED_TRACE(std::string(archive_there ? "a round of scores the archive lacks" : "scores alone") +
                   ", crashing before write " + std::to_string(crash_at));
      Record rec;
      std::vector<Round> held(rec.archive.begin() + 1, rec.archive.end());
      if (archive_there) {
        held = rec.archive;
        rec.twenty.push_back(played(2024, 6, 22, 87, 71.3f, 128));
        held.push_back(archived(rec.twenty.back()));
        write_file(rec.at("scores"), slots_of(history_of(rec.twenty)));
      } else {
        std::filesystem::remove(rec.at("archive.csv"));
      }
      bool crashed = false;
      {
        CrashingFiles files(rec.dir.path(), crash_at);
        RecordFiles record(files);
        record.load();
        try {
          ASSERT_EQ(record.erase().reason, "");
          EXPECT_EQ(record.words_at_exit(), "velk: erased rounds are kept in " + rec.dir.path() +
                                                "/archive.csv.bak (velk import brings them back)\n");
        } catch (const Crash&) {
          crashed = true;
        }
      }
      const std::vector<Round> left = load_fresh_archive(rec.dir.path());
      // Erased or not, every round is in the record or in the backup.
      if (!left.empty()) {
        EXPECT_EQ(keys_of(left), keys_of(held));
      } else {
        ArchiveLoad ignored;
        EXPECT_EQ(keys_of(read_archive(read_file(rec.at("archive.csv.bak")), ignored)), keys_of(held));
      }
      if (!crashed) {
        EXPECT_EQ(read_file(rec.at("scores")), ScoresFile::empty_text());
        break;
      }
    }
  }
}

// Files where the disk fills after the archive's backup is kept: the journal cannot be stored.
class JournalRefused : public Files {
 public:
  using Files::Files;
  using Files::store;
  Stored store(std::string_view name, std::string_view bytes, const StoreOptions& how) override {
    if (name == RecordFiles::kJournal) return {Stored::Outcome::kFailed, "No space left on device"};
    return Files::store(name, bytes, how);
  }
};

TEST(RecordFiles, AnEraseRefusedAfterItsBackupDoesNotSayTheRoundsWereErased) {
  Record rec;
  JournalRefused files(rec.dir.path());
  RecordFiles record(files);
  record.load();
  const Saved s = record.erase();
  EXPECT_EQ(s.outcome, Saved::Outcome::kFailed);
  EXPECT_EQ(s.reason, "No space left on device");
  EXPECT_EQ(load_fresh(rec.dir.path()).slots, slots_of(history_of(rec.twenty)));
  // Nothing was erased, and the archive was not damaged: there is nothing to say at the end.
  EXPECT_EQ(record.words_at_exit(), "");
}

// Files whose "scores" cannot be written while `scores_full` holds: the archive can.
class FullScoresFiles : public Files {
 public:
  using Files::Files;
  using Files::store;
  Stored store(std::string_view name, std::string_view bytes, const StoreOptions& how) override {
    if (scores_full && name == ScoresFile::kName) return {Stored::Outcome::kFailed, "No space left on device"};
    return Files::store(name, bytes, how);
  }
  bool scores_full = true;
};

TEST(RecordFiles, TheProgramSaysWhenTheArchiveHoldsTheRoundsAndScoresDoesNot) {
  test::Program p;
  FullScoresFiles files(p.dir());
  test::KeptPrinter printer;
  std::string notice;
  auto at_wait = [&](const Screen& s) {
    if (notice.empty() && s.row_text(1).find("ARCHIVE") != std::string::npos) {
      for (int r = 1; r <= 4; ++r) notice += s.row_text(r) + "\n";
      // Meanwhile, the rounds are the record's: a load finishes the save.
      EXPECT_NE(load_fresh(p.dir()).slots.find("2024  6 20 88"), std::string::npos);
      files.scores_full = false;
    }
  };
  test::Finished f = test::run_program(files, printer, "<F2>6/20/24 88 71.3 128\n<F1><F2><F1>", at_wait);
  EXPECT_EQ(notice, test::framed("   THE ROUNDS ARE SAVED IN THE ARCHIVE OF EVERY ROUND, BUT NOT IN \"scores\":") +
                        "\n" + test::framed("   No space left on device") + "\n" +
                        test::framed("   THE FILE \"scores\" IS UNCHANGED; F1 OR THE NEXT SAVE WRITES IT.") + "\n" +
                        "╚═══════════════ PRESS: F1 - TRY AGAIN, F3 - MENU, Alt-Q - QUIT ═══════════════╝\n");
  // F1 wrote "scores", and the list followed with the round once.
  EXPECT_NE(f.last_wait.row_text(0).find("Most Recent Scores"), std::string::npos) << f.last_wait.row_text(0);
  EXPECT_EQ(read_file(p.dir() + "/archive.csv"),
            "date,holes,score,rating,slope,pcc\r\n2024-06-20,18,88,71.3,128,0\r\n");
  EXPECT_EQ(load_fresh(p.dir()).slots, slots_of(history_of({played(2024, 6, 20, 88, 71.3f, 128)})));
}

// The screens' change and erase, on a record whose archive holds more than the twenty.
TEST(RecordFiles, TheScreensChangeARoundInItsPlaceAndEraseEveryRoundKeepingTheArchive) {
  test::Program p;
  Record rec;  // for its files: 2024-06-01, -08 and -15, and a nine-hole round before them
  p.with_scores(read_file(rec.at("scores"))).with_file("archive.csv", read_file(rec.at("archive.csv")));
  // Round 2 of the list is the 8th of June; it becomes a 93.
  p.keys("<F4>2\n<F4>6/8/24\n93\n70.5\n121\n<F1><AltQ>");
  EXPECT_EQ(read_file(p.dir() + "/archive.csv"),
            "date,holes,score,rating,slope,pcc\r\n2024-05-01,9,44,35.5,120,0\r\n2024-06-01,18,88,71.3,128,0\r\n"
            "2024-06-08,18,93,70.5,121,0\r\n2024-06-15,18,85,72.0,113,0\r\n");
  const std::string before = read_file(p.dir() + "/archive.csv");
  p.keys("<F5><AltF10><AltQ>");
  EXPECT_EQ(read_file(p.dir() + "/archive.csv"), "date,holes,score,rating,slope,pcc\r\n");
  EXPECT_EQ(read_file(p.dir() + "/scores"), ScoresFile::empty_text());
  EXPECT_EQ(read_file(p.dir() + "/archive.csv.bak"), before);
  // A mistaken erase undone: the backup imported.
  Outcome back = import_rounds(p.dir(), p.dir() + "/archive.csv.bak");
  EXPECT_EQ(back.status, 0) << back.err;
  ArchiveLoad ignored;
  EXPECT_EQ(keys_of(load_fresh_archive(p.dir())), keys_of(read_archive(before, ignored)));
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

namespace fs = std::filesystem;

using test::Node;
using test::node_at;

// Whatever stands in the journal's place that VELK did not write is never removed, replaced,
// written through or taken for a journal: a save moves it aside under a numbered name, says so,
// and goes on.
TEST(RecordFiles, WhatStandsInTheJournalsPlaceThatIsNotVelksIsKeptAsItIs) {
  struct Occupant {
    const char* what;
    // Makes it at `at`, with whatever it points to under `elsewhere`; false: not here.
    std::function<bool(const std::string& at, const std::string& elsewhere)> make;
    const char* said;  // what it is, as the words at the end say
  } occupants[] = {
      {"a link to a file in another folder",
       [](const std::string& at, const std::string& elsewhere) {
         write_file(elsewhere + "/precious", "the golfer's own notes\n");
         fs::create_symlink(elsewhere + "/precious", at);
         return true;
       },
       "it is a symbolic link"},
      {"a link to a device",
       [](const std::string& at, const std::string& elsewhere) {
         if (::mknod((elsewhere + "/zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) return false;
         fs::create_symlink(elsewhere + "/zero", at);
         return true;
       },
       "it is a symbolic link"},
      {"a link to a FIFO",
       [](const std::string& at, const std::string& elsewhere) {
         fs::create_symlink(elsewhere + "/fifo", at);
         return ::mkfifo((elsewhere + "/fifo").c_str(), 0644) == 0;
       },
       "it is a symbolic link"},
      {"a FIFO", [](const std::string& at, const std::string&) { return ::mkfifo(at.c_str(), 0644) == 0; },
       "it is not a regular file"},
      {"a directory", [](const std::string& at, const std::string&) { return fs::create_directory(at); },
       "it is a directory"},
      {"a file of the golfer's own",
       [](const std::string& at, const std::string&) {
         write_file(at, "my journal of rounds\n");
         return true;
       },
       "it is not a journal VELK wrote"},
      {"a journal of VELK's, damaged",
       [](const std::string& at, const std::string&) {
         std::string j = journal_text({"", "", {}, {}, std::nullopt});
         j[j.size() - 3] ^= 1;
         write_file(at, j);
         return true;
       },
       "it is not a journal VELK wrote"},
  };
  for_each_case(occupants, [&](const Occupant& o) {
    Record rec;
    TempDir elsewhere;
    const std::string at = rec.at("archive.csv.journal");
    if (!o.make(at, elsewhere.path())) {
      std::cout << "[ skipped ] " << o.what << " cannot be made here\n";
      return;
    }
    const Node before = node_at(at);
    const auto outside = test::names_in(elsewhere.path());
    const std::string outside_bytes =
        test::exists(elsewhere.path() + "/precious") ? read_file(elsewhere.path() + "/precious") : "";
    {
      Files files(rec.dir.path());
      RecordFiles record(files);
      record.load();
      // A load leaves it where it is, and says what it is.
      EXPECT_EQ(node_at(at), before);
      EXPECT_NE(record.notes().find(std::string("archive.csv.journal is not VELK's own (") + o.said), std::string::npos)
          << record.notes();
      ASSERT_EQ(record.save_typed(std::vector<Round>{kAdded}).reason, "");
      EXPECT_EQ(record.words_at_exit(), "velk: " + at + " was not VELK's own (" + o.said + "); it is kept as " +
                                            rec.at("archive.csv.journal.bak") + "\n");
    }
    EXPECT_EQ(node_at(rec.at("archive.csv.journal.bak")), before) << "kept whole under another name";
    EXPECT_EQ(test::names_in(elsewhere.path()), outside);
    if (!outside_bytes.empty()) {
      EXPECT_EQ(read_file(elsewhere.path() + "/precious"), outside_bytes);
    }
    EXPECT_TRUE(read_journal(read_file(at)).has_value()) << "the new journal is VELK's own";
    auto t = rec.twenty;
    t.push_back(kAdded);
    EXPECT_EQ(load_fresh(rec.dir.path()).slots, slots_of(history_of(t)));
  });
}

// Another program stores between a window's load and its save: the window's one operation is
// made on the record as the other left it, and nothing of the other's is lost.
TEST(RecordFiles, ASaveIsMadeOnTheRecordAsAnotherProgramLeftIt) {
  const Round old_round = archive_round({2019, 3, 1}, 18, 99, 700, 120, 0);
  struct Other {
    const char* what;
    std::vector<Round> rows;
  } others[] = {
      {"a nine-hole round", {nine(2, 41)}},
      {"a round older than the twentieth of a full record", {old_round}},
      {"a round among the twenty", {archived(played(2024, 6, 10, 91, 71.3f, 128))}},
  };
  struct Mine {
    const char* what;
    std::function<Saved(RecordFiles&, const Slots&)> run;
  } mine[] = {
      {"a round typed", [](RecordFiles& r, const Slots&) { return r.save_typed(std::vector<Round>{kAdded}); }},
      {"a change", [](RecordFiles& r, const Slots& h) { return r.save_change(1, h[1], kChanged); }},
      {"an import",
       [](RecordFiles& r, const Slots&) {
         return r.save(merged({archived(kAdded), nine(3, 43)}));
       }},
  };
  for (const Other& other : others) {
    for (const Mine& m : mine) {
      SCOPED_TRACE(std::string(m.what) + " after another program's " + other.what);
      Record rec;
      Files files(rec.dir.path());
      RecordFiles window(files);
      const Slots shown = window.load();
      {
        Files theirs_files(rec.dir.path());
        RecordFiles theirs(theirs_files);
        theirs.load();
        ASSERT_EQ(theirs.save(merged(other.rows)).reason, "");
      }
      const std::multiset<std::string> theirs_now = load_fresh(rec.dir.path()).archive;
      ASSERT_EQ(m.run(window, shown).reason, "");
      const std::multiset<std::string> after = load_fresh(rec.dir.path()).archive;
      for (const Round& r : other.rows) EXPECT_EQ(after.count(archive_line(r)), 1u) << archive_line(r);
      // Every round of theirs is still there, bar the one my change changed.
      std::size_t kept = 0;
      for (const std::string& line : theirs_now) kept += after.count(line) > 0;
      EXPECT_GE(kept, theirs_now.size() - 1);
    }
  }
}

// A change whose round another program changed or removed meanwhile makes no sense any more: it is
// refused, and says why; nothing is written.
TEST(RecordFiles, AChangeOfARoundChangedMeanwhileIsRefused) {
  Record rec;
  Files files(rec.dir.path());
  RecordFiles window(files);
  const Slots shown = window.load();
  {
    Files theirs_files(rec.dir.path());
    RecordFiles theirs(theirs_files);
    const Slots h = theirs.load();
    ASSERT_EQ(theirs.save_change(1, h[1], played(2024, 6, 8, 99, 70.5f, 121)).reason, "");
  }
  const Loaded before = load_fresh(rec.dir.path());
  const Saved s = window.save_change(1, shown[1], kChanged);
  EXPECT_EQ(s.outcome, Saved::Outcome::kRefused);
  EXPECT_EQ(s.reason, "another program changed or removed that round");
  EXPECT_EQ(load_fresh(rec.dir.path()), before);
}

// Identical rounds are rounds: typed twice, they are two; an import merges as multisets, so that
// importing a file again changes nothing and an erase's backup gives back every round.
TEST(RecordFiles, IdenticalRoundsAreRoundsAndAnEraseIsUndoneWhole) {
  Record rec;
  {
    Files files(rec.dir.path());
    RecordFiles record(files);
    record.load();
    ASSERT_EQ(record.save_typed(std::vector<Round>{kAdded, kAdded}).reason, "");
    ASSERT_EQ(record.save(merged({nine(2, 41), nine(2, 41)})).reason, "");
  }
  const Loaded twice = load_fresh(rec.dir.path());
  EXPECT_EQ(twice.archive.count(archive_line(archived(kAdded))), 2u);
  EXPECT_EQ(twice.archive.count(archive_line(nine(2, 41))), 2u);
  {
    Files files(rec.dir.path());
    RecordFiles record(files);
    record.load();
    ASSERT_EQ(record.save(merged({nine(2, 41), nine(2, 41)})).reason, "");
  }
  EXPECT_EQ(load_fresh(rec.dir.path()), twice) << "an import given again adds nothing";
  {
    Files files(rec.dir.path());
    RecordFiles record(files);
    record.load();
    ASSERT_EQ(record.erase().reason, "");
  }
  const Outcome back = import_rounds(rec.dir.path(), rec.at("archive.csv.bak"));
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(load_fresh(rec.dir.path()).archive, twice.archive);
}

// An archive far larger than any before is read back whole, however large it has grown.
TEST(RecordFiles, AnArchiveOfManyMegabytesReadsBackWhole) {
  TempDir dir;
  std::vector<Round> rounds;
  for (int k = 0; k < 400000; ++k)
    rounds.push_back(archive_round(
        {static_cast<int16_t>(1970 + k % 130), static_cast<int16_t>(1 + k % 12), static_cast<int16_t>(1 + k % 28)}, 18,
        60 + k % 70, 700 + k % 100, 113, 0));
  write_file(dir.path() + "/archive.csv", archive_text(rounds));
  ASSERT_GT(fs::file_size(dir.path() + "/archive.csv"), 8u << 20);
  Files files(dir.path());
  RecordFiles record(files);
  record.load();
  EXPECT_FALSE(record.archive_load().damaged());
  EXPECT_EQ(record.archive().size(), rounds.size());
  ASSERT_EQ(record.save_typed(std::vector<Round>{kAdded}).reason, "");
  EXPECT_EQ(load_fresh_archive(dir.path()).size(), rounds.size() + 1);
}

}  // namespace
}  // namespace velk
