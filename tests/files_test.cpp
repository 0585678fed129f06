// What a store of one of VELK's files keeps: the file's mode and group, a link and its target,
// every earlier backup, whatever stands in the file's place that is not a regular file, and the
// truth about whether the new file is safely on disk.
#include "store/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "store/record_files.h"
#include "store/scores_file.h"
#include "support/cases.h"
#include "support/fault_env.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/text.h"
#include "support/unprivileged.h"

namespace velk {
namespace {

using test::for_each_case;
using test::read_file;
using test::write_file;

namespace fs = std::filesystem;
using test::listing;
using test::Node;
using test::node_at;
using test::TempDir;
using Outcome = Stored::Outcome;

// One sound round without its line end: year, month, day, score, rating, slope and differential.
// Tests wrap it with scores_of or join further lines to it.
const std::string kOld = "1995  6 15 85  72.0  113 13.00";
// A sound round and then a line that cannot be read as one. Saving over such a file must first
// keep these exact bytes as a backup.
const std::string kDamaged = kOld + "\nthis is not a round\n";

// Uses lstat, so a link is described as itself and not as its target. The tests therefore pass the
// target's own path where its mode matters.
struct stat stat_of(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// The mask drops the file type and keeps the permission, set-ID and sticky bits, so the result
// compares directly with an octal mode such as 0640.
mode_t mode_of(const std::string& path) { return stat_of(path).st_mode & 07777; }

// One round more than the file held, as a golfer's batch would add.
Slots one_more(Slots history) {
  // The copy must come first, or the old newest round would be lost. What slot 1 held before is
  // overwritten, so a history of two rounds or more does not grow.
  history[1] = history[0];
  // The differential agrees with the other fields: (90 - 70.0) * 113 / 120 = 18.83. As the newest
  // round it becomes the first line of the file, so tests recognise a finished save by a file
  // starting with "1997".
  history[0] = {1997, 1, 2, 90, 70.0f, 120, 18.83f};
  return history;
}

// Sets the umask for one scope. It belongs to the whole process, so the destructor must put the
// old one back even when an ASSERT leaves the scope early; otherwise later tests would create
// files with the wrong bits.
class Umask {
 public:
  explicit Umask(mode_t m) : old_(::umask(m)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

// --- Mode and group ----------------------------------------------------------------------------

TEST(StoreKeeps, TheOldFilesPermissionBitsWhateverTheUmask) {
  // With an old file the umask must have no say: 0664 under 077 stays 0664, though a file simply
  // created under that umask would lose its group bits. Without one the umask decides: 0666 less
  // 022 gives 0644, and less 027 gives 0640.
  struct Case {
    const char* what;
    std::optional<mode_t> old;  // nullopt: no file yet, so the first run makes it
    mode_t umask, expected;
  } cases[] = {
      {"a private file, the usual umask", 0600, 022, 0600},
      {"readable by the group", 0640, 022, 0640},
      {"read-only for everyone", 0444, 022, 0444},
      {"writable by the group, a strict umask", 0664, 077, 0664},
      {"no file yet, the usual umask", std::nullopt, 022, 0644},
      {"no file yet, a strict umask", std::nullopt, 027, 0640},
  };
  for_each_case(cases, [&](const Case& k) {
    TempDir dir;
    const std::string at = dir.path() + "/scores";
    if (k.old) {
      write_file(at, test::scores_of({kOld}));
      // The bits are set by chmod, which the umask does not touch, while the mode given at
      // creation is masked.
      ASSERT_EQ(::chmod(at.c_str(), *k.old), 0);
    }
    // Set only after the starting file is ready, and in force for the load, the save and the erase
    // below.
    Umask umask(k.umask);
    Files files(dir.path());
    ScoresFile scores(files);
    Slots history = scores.load();
    if (k.old)
      EXPECT_EQ(mode_of(at), k.expected) << "after the load";
    else
      EXPECT_FALSE(test::exists(at)) << "loading makes no file";
    ASSERT_EQ(scores.save(one_more(history)).outcome, Outcome::kStored);
    EXPECT_EQ(mode_of(at), k.expected) << "after a save";
    // The erase starts from the file the save has just put in place, so a mode lost in either
    // store shows here. For a case without an old file it also shows that the mode the first save
    // chose is kept from then on.
    ASSERT_EQ(scores.save_empty().outcome, Outcome::kStored);
    EXPECT_EQ(mode_of(at), k.expected) << "after an erase";
  });
}

// The backup holds the same private data as the file, so it must not be easier to read. Under
// umask 022 a plainly created backup would come out as 0644; both files must stay 0600.
TEST(StoreKeeps, ThePrivateModeOfADamagedFileInItsBackupToo) {
  TempDir dir;
  const std::string at = dir.path() + "/scores";
  write_file(at, kDamaged);
  ASSERT_EQ(::chmod(at.c_str(), 0600), 0);
  Umask umask(022);
  Files files(dir.path());
  ScoresFile scores(files);
  ASSERT_EQ(scores.save(one_more(scores.load())).outcome, Outcome::kStored);
  EXPECT_EQ(read_file(at + ".bak"), kDamaged);
  EXPECT_EQ(mode_of(at + ".bak"), 0600u);
  EXPECT_EQ(mode_of(at), 0600u);
}

TEST(StoreKeeps, TheOldFilesGroupWhereTheUserMayGiveIt) {
  // Only root can set up both halves: giving the file to another group, and then acting as a user
  // without rights.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file a group of another user's needs root";
  constexpr gid_t kNogroup = 65534;
  TempDir dir;
  const std::string at = dir.path() + "/scores";
  write_file(at, test::scores_of({kOld}));
  // An owner of -1 tells chown to leave the owner as it is, so only the group changes.
  ASSERT_EQ(::chown(at.c_str(), static_cast<uid_t>(-1), kNogroup), 0);
  {
    Files files(dir.path());
    ScoresFile scores(files);
    ASSERT_EQ(scores.save(one_more(scores.load())).outcome, Outcome::kStored);
    EXPECT_EQ(stat_of(at).st_gid, kNogroup);
  }
  // A user who may not give the file its group still stores it: the group becomes theirs.
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, kNogroup), 0);
  // The folder now belongs to 65534, so that user can create and rename files in it. The file is
  // theirs too, but its group is 0, which they may not hand to a new file.
  ASSERT_EQ(::chown(at.c_str(), 65534, 0), 0);
  ASSERT_EQ(::chmod(at.c_str(), 0640), 0);
  // The result comes back as text with the reason in it, so a failed store explains itself in the
  // comparison below.
  std::string seen = test::as_unprivileged([&] {
    Files files(dir.path());
    ScoresFile scores(files);
    Stored s = scores.save(one_more(scores.load()));
    return std::string(s.stored() ? "stored" : "not stored: " + s.reason);
  });
  EXPECT_EQ(seen, "stored");
  // The group went from 0 to 65534 because the replacement could not be given group 0; the
  // permission bits were carried over all the same.
  EXPECT_EQ(stat_of(at).st_gid, kNogroup);
  EXPECT_EQ(mode_of(at), 0640u);
}

// --- Links -------------------------------------------------------------------------------------

// The archive beside a linked "scores" is stored the same way, and may be a link of its own.
TEST(StoreLinks, TheArchiveAsALinkIsStoredInItsTargetsFolderToo) {
  // The link and its target lie in different folders and have different names, so the listings at
  // the end tell which folder and which name each written file went by.
  TempDir home, synced;
  const std::string real = synced.path() + "/pat.archive";
  write_file(real, "date,holes,score,rating,slope,pcc\r\n2024-05-01,9,44,35.5,120,0\r\n");
  fs::create_symlink(real, home.path() + "/archive.csv");
  write_file(home.path() + "/scores", test::scores_of({kOld}));
  Files files(home.path());
  RecordFiles record(files);
  const Slots history = one_more(record.load());
  // Comparing the reason with an empty string, rather than testing for success, prints the cause
  // when the store fails.
  ASSERT_EQ(record.save_typed(std::vector<Round>{history[0]}).reason, "");
  EXPECT_TRUE(fs::is_symlink(home.path() + "/archive.csv"));
  // The archive's own line stays first with its CR LF line ends. The 1995 round, which only
  // "scores" held, comes next, and the newly typed 1997 round is last.
  EXPECT_EQ(read_file(real),
            "date,holes,score,rating,slope,pcc\r\n2024-05-01,9,44,35.5,120,0\r\n1995-06-15,18,85,72.0,113,0\r\n"
            "1997-01-02,18,90,70.0,120,0\r\n");
  // The journal takes its name and folder from the link, not from the target, so the target's
  // folder gains no file.
  EXPECT_EQ(listing(home.path()), "archive.csv archive.csv.journal scores");
  EXPECT_EQ(listing(synced.path()), "pat.archive");
}

TEST(StoreLinks, ASaveReplacesTheLinksTargetInItsFolderAndTheLinkStays) {
  TempDir home, synced;
  fs::create_directory(synced.path() + "/golf");
  const std::string real = synced.path() + "/golf/pat.scores";
  write_file(real, test::scores_of({kOld}));
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  // A relative link, as "ln -s ../Sync/golf/pat.scores scores" makes.
  const fs::path link_text = fs::path("..") / fs::path(synced.path()).filename() / "golf" / "pat.scores";
  // A relative link is resolved from the folder that holds it, not from the working directory. The
  // ".." in its text therefore relies on both temporary folders having the same parent.
  const std::string link = home.path() + "/scores";
  fs::create_symlink(link_text, link);

  Files files(home.path());
  ScoresFile scores(files);
  Slots history = scores.load();
  EXPECT_EQ(history[0].score, 85);
  ASSERT_EQ(scores.save(one_more(history)).outcome, Outcome::kStored);
  EXPECT_TRUE(fs::is_symlink(link));
  // The text is compared as well as the kind, since a link rewritten with an absolute path would
  // still be a link.
  EXPECT_EQ(fs::read_symlink(link), link_text);
  EXPECT_EQ(read_file(real), read_file(link));
  EXPECT_EQ(scores.load()[0].date.year, 1997) << "the target got the round";
  EXPECT_EQ(mode_of(real), 0600u);
  // Neither folder may keep a temporary file: one left here would mean the new file was prepared
  // beside the link, and one in the target's folder that it was not cleared away.
  EXPECT_EQ(listing(home.path()), "scores");
  EXPECT_EQ(listing(synced.path() + "/golf"), "pat.scores");
  // And every later save too, not just the first.
  ASSERT_EQ(scores.save_empty().outcome, Outcome::kStored);
  EXPECT_EQ(read_file(real), test::empty_scores());
  EXPECT_TRUE(fs::is_symlink(link));
}

// A missing target may be on a disk that is only absent for now. Making a new file there, or
// putting one in place of the link, would split the record in two, so loading gives no rounds and
// saves are refused.
TEST(StoreLinks, ALinkWhoseTargetIsMissingIsNeitherMadeNorWrittenOver) {
  struct Case {
    const char* what;
    std::string target;  // the link's text
    // A long target keeps its end: the path of 48 characters is shown as "..." and its last 37, 40
    // in all, while the one of 35 is shown whole. The link to itself gives the system's error text
    // instead, as its target cannot be called missing.
    std::string reason;  // what a save says
  } cases[] = {
      {"on a disk not mounted", "/media/velk-not-mounted/golf/scores",
       "the file could not be read (the link's target /media/velk-not-mounted/golf/scores is missing)"},
      // Its end says the most, and the notice has one row for the reason.
      {"a long path", "/media/pat/USB STICK OF THE CLUB/golf/pat/scores",
       "the file could not be read (the link's target ...USB STICK OF THE CLUB/golf/pat/scores is missing)"},
      {"beside it", "scores.real", "the file could not be read (the link's target scores.real is missing)"},
      {"a link to itself", "scores", "the file could not be read (Too many levels of symbolic links)"},
  };
  for_each_case(cases, [&](const Case& k) {
    TempDir dir;
    const std::string link = dir.path() + "/scores";
    fs::create_symlink(k.target, link);
    Files files(dir.path());
    ScoresFile scores(files);
    Slots history = scores.load();
    // The failed load must yield a history of empty slots, not leftovers or an error that stops
    // the program.
    for (const Round& s : history) EXPECT_TRUE(no_round(s));
    EXPECT_EQ(listing(dir.path()), "scores") << "start-up made a file";
    Stored s = scores.save(one_more(history));
    EXPECT_EQ(s.outcome, Outcome::kFailed);
    EXPECT_EQ(s.reason, k.reason);
    // Erasing goes by the same rule as saving and must not turn the link into an empty file.
    EXPECT_EQ(scores.save_empty().reason, k.reason);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), k.target);
    EXPECT_EQ(listing(dir.path()), "scores");
  });
}

// The damaged file behind a link, kept beside the link: by a second name for it where the two
// folders share a disk, by a copy where they do not.
std::string keep_damaged_linked_file(const std::string& home, const std::string& elsewhere) {
  // The result is one text with a fact on each line, so the runs on one disk and on two can be
  // checked against the same expected string.
  const std::string real = elsewhere + "/real", link = home + "/scores";
  write_file(real, kDamaged);
  ::chmod(real.c_str(), 0600);
  fs::create_symlink(real, link);
  Files files(home);
  ScoresFile scores(files);
  std::ostringstream seen;
  Stored s = scores.save(one_more(scores.load()));
  // A successful store has an empty reason, which is why the expected text has a blank at the end
  // of its first line.
  seen << "stored: " << s.stored() << " " << s.reason << "\n"
       << "link kept: " << fs::is_symlink(link) << "\n"
       << "target holds the round: " << (read_file(real).rfind("1997", 0) == 0) << "\n"
       << "backup a regular file: " << fs::is_regular_file(fs::symlink_status(home + "/scores.bak")) << "\n"
       << "backup holds the damaged bytes: " << (read_file(home + "/scores.bak") == kDamaged) << "\n"
       << "backup private: " << (mode_of(home + "/scores.bak") == 0600) << "\n"
       << "home: " << listing(home) << "\nelsewhere: " << listing(elsewhere) << "\n";
  return seen.str();
}

TEST(StoreLinks, ADamagedLinkedFileIsKeptAsItsBytesBesideTheLink) {
  const std::string expected =
      "stored: 1 \nlink kept: 1\ntarget holds the round: 1\nbackup a regular file: 1\n"
      "backup holds the damaged bytes: 1\nbackup private: 1\nhome: scores scores.bak\nelsewhere: real\n";
  {
    TempDir home, elsewhere;
    EXPECT_EQ(keep_damaged_linked_file(home.path(), elsewhere.path()), expected) << "on one disk";
  }
  TempDir home, elsewhere;
  std::string why;
  // The target's folder becomes a file system of its own of 1 MiB. A hard link cannot cross from
  // one file system to another, so the backup beside the link has to be a copy of the bytes.
  auto seen = test::with_small_tmpfs(
      elsewhere.path(), 1 << 20, [&] { return keep_damaged_linked_file(home.path(), elsewhere.path()); }, why);
  // No result means the second file system could not be set up. The test then ends without
  // failing, having checked the one-disk case only, and prints why.
  if (!seen) {
    std::cout << "[ links ] the target on another disk not tried: " << why << std::endl;
    return;
  }
  EXPECT_EQ(*seen, expected) << "the target on a disk of its own";
}

// A file system without hard links (EXDEV, EPERM): the backup is a copy of the bytes and mode.
class NoHardLinks : public Files {
 public:
  using Files::Files;
  // Counts the attempts, so a test can tell that the store did try a hard link before it copied.
  int refused = 0;

 protected:
  // The hook returns the error number itself, not -1 with errno set; overrides must keep to that,
  // with 0 for success.
  int link_at(int, const char*, int, const char*) override {
    ++refused;
    return EPERM;
  }
};

TEST(StoreBackups, WithoutHardLinksTheBackupIsACopy) {
  TempDir dir;
  write_file(dir.path() + "/scores", kDamaged);
  ::chmod((dir.path() + "/scores").c_str(), 0640);
  NoHardLinks files(dir.path());
  ScoresFile scores(files);
  ASSERT_EQ(scores.save(one_more(scores.load())).outcome, Outcome::kStored);
  // Without this check the test would also pass if the store made its backup by some way that
  // never reaches link_at, and the fallback would go untested.
  EXPECT_GT(files.refused, 0);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() + "/scores.bak")));
  EXPECT_EQ(read_file(dir.path() + "/scores.bak"), kDamaged);
  EXPECT_EQ(mode_of(dir.path() + "/scores.bak"), 0640u);
  EXPECT_EQ(listing(dir.path()), "scores scores.bak");
}

// --- Backups -----------------------------------------------------------------------------------

TEST(StoreBackups, ADamagedFileNeverReplacesAnEarlierBackup) {
  // A backup takes the first free name in the order .bak, .bak.1, .bak.2. A gap is filled: with
  // only .bak.1 present the new one becomes .bak, so the numbers do not tell the order of age.
  struct Case {
    const char* what;
    std::vector<std::string> earlier;  // backups there before
    std::string taken;                 // the name the new one gets
  } cases[] = {
      {"none yet", {}, "scores.bak"},
      {"one", {"scores.bak"}, "scores.bak.1"},
      {"two", {"scores.bak", "scores.bak.1"}, "scores.bak.2"},
      {"the first one removed by hand", {"scores.bak.1"}, "scores.bak"},
  };
  for_each_case(cases, [&](const Case& k) {
    TempDir dir;
    // Each earlier backup has its own name in its text, so one that was overwritten or swapped
    // with another is noticed.
    for (const std::string& b : k.earlier) write_file(dir.path() + "/" + b, "an earlier damaged file: " + b + "\n");
    write_file(dir.path() + "/scores", kDamaged);
    Files files(dir.path());
    ScoresFile scores(files);
    ASSERT_EQ(scores.save(one_more(scores.load())).outcome, Outcome::kStored);
    for (const std::string& b : k.earlier)
      EXPECT_EQ(read_file(dir.path() + "/" + b), "an earlier damaged file: " + b + "\n") << b;
    EXPECT_EQ(read_file(dir.path() + "/" + k.taken), kDamaged);
    // The set puts the names in the order of the listing and, joined by blanks, they must match it
    // exactly; an extra file fails the case too.
    std::set<std::string> names(k.earlier.begin(), k.earlier.end());
    names.insert({"scores", k.taken});
    std::string expected;
    for (const std::string& n : names) expected += (expected.empty() ? "" : " ") + n;
    EXPECT_EQ(listing(dir.path()), expected);
  });
}

// The same ScoresFile serves all three saves, so whether a file is damaged must be judged anew at
// each load and not remembered from the first.
TEST(StoreBackups, AFileDamagedAgainAfterARepairGetsABackupOfItsOwn) {
  TempDir dir;
  const std::string at = dir.path() + "/scores";
  Files files(dir.path());
  ScoresFile scores(files);
  // The second line ends after the slope, with no differential. This differs from the first
  // damage, so the two backups can be told apart by their bytes.
  const std::string second = kOld + "\n" + "1996  4  3 88  71.0  118\n";  // a line cut short
  write_file(at, kDamaged);
  ASSERT_EQ(scores.save(one_more(scores.load())).outcome, Outcome::kStored);
  // The golfer edits the file by hand and damages it again.
  write_file(at, second);
  ASSERT_EQ(scores.save(one_more(scores.load())).outcome, Outcome::kStored);
  EXPECT_EQ(read_file(at + ".bak"), kDamaged);
  EXPECT_EQ(read_file(at + ".bak.1"), second);
  // A sound file makes none.
  ASSERT_EQ(scores.save(one_more(scores.load())).outcome, Outcome::kStored);
  // The last load read what the save before it had written, so a third backup here would mean that
  // a sound file was taken for damaged.
  EXPECT_EQ(listing(dir.path()), "scores scores.bak scores.bak.1");
}

// A name counts as taken whatever stands there, even a link or a FIFO. Writing through the link
// would change a file that is not the program's, so the backup moves on to .bak.1.
TEST(StoreBackups, WhateverStandsUnderABackupsNameIsLeftAsItIs) {
  TempDir outside;
  const std::string elsewhere = outside.path() + "/elsewhere";
  struct Case {
    const char* what;
    std::function<void(const std::string& at)> make;
    // The link's check also reads the file it points to, to catch a write through it. The FIFO is
    // checked by its kind alone, since opening it to read would wait for a writer.
    std::function<bool(const std::string& at)> untouched;
  } cases[] = {
      {"a link to another file", [&](const std::string& at) { fs::create_symlink(elsewhere, at); },
       [&](const std::string& at) { return fs::is_symlink(at) && read_file(elsewhere) == "not the program's"; }},
      {"a directory", [](const std::string& at) { fs::create_directory(at); },
       [](const std::string& at) { return fs::is_directory(at) && fs::is_empty(at); }},
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); },
       [](const std::string& at) { return fs::is_fifo(at); }},
  };
  for_each_case(cases, [&](const Case& k) {
    // This file lies outside the case's own folder and outlives it, so its text is put back for
    // each case.
    write_file(elsewhere, "not the program's");
    TempDir dir;
    k.make(dir.path() + "/scores.bak");
    write_file(dir.path() + "/scores", kDamaged);
    Files files(dir.path());
    ScoresFile scores(files);
    ASSERT_EQ(scores.save(one_more(scores.load())).outcome, Outcome::kStored);
    EXPECT_TRUE(k.untouched(dir.path() + "/scores.bak"));
    EXPECT_EQ(read_file(dir.path() + "/scores.bak.1"), kDamaged);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() + "/scores.bak.1")));
  });
}

// --- The folder's flush to disk ----------------------------------------------------------------

// The store's file layer whose folder flushes fail with these errors in turn (0: flushed),
// then all succeed.
class FlushFails : public Files {
 public:
  // The list is matched to flushes by their order, so a case must know which flush comes first:
  // for a sound file the one after the rename, for a damaged one that of the backup's name.
  FlushFails(std::string dir, std::vector<int> errors) : Files(std::move(dir)), errors_(std::move(errors)) {}
  int flushes = 0;

 protected:
  int sync_folder(int fd) override {
    // The count goes up after it is read, so the first flush takes errors_[0]. A 0 in the list
    // reports success without flushing; past its end the real flush runs.
    const std::size_t n = static_cast<std::size_t>(flushes++);
    return n < errors_.size() ? errors_[n] : Files::sync_folder(fd);
  }

 private:
  std::vector<int> errors_;
};

// The same error means different things by its place. After the rename the new bytes are already
// in the file, so the outcome is kNotDurable; at the backup's flush nothing has been replaced, so
// it is kFailed. EINVAL and ENOTSUP only say that folders cannot be flushed there, and count as
// stored.
TEST(StoreFlush, AFolderThatCouldNotBeFlushedIsNoStoredFile) {
  struct Case {
    const char* what;
    std::string start;
    std::vector<int> errors;
    Outcome outcome;
    std::string reason;
    bool new_file;  // "scores" holds the new bytes
    bool backup;
  } cases[] = {
      {"an input/output error",
       test::scores_of({kOld}),
       {EIO},
       Outcome::kNotDurable,
       "its folder could not be flushed to disk (Input/output error)",
       true,
       false},
      {"a full disk",
       test::scores_of({kOld}),
       {ENOSPC},
       Outcome::kNotDurable,
       "its folder could not be flushed to disk (No space left on device)",
       true,
       false},
      {"a file system that cannot flush folders (EINVAL)",
       test::scores_of({kOld}),
       {EINVAL},
       Outcome::kStored,
       "",
       true,
       false},
      {"a file system that cannot flush folders (ENOTSUP)",
       test::scores_of({kOld}),
       {ENOTSUP},
       Outcome::kStored,
       "",
       true,
       false},
      // The backup's name is flushed before the rename: failing, it undoes the backup.
      {"the backup's flush fails", kDamaged, {EIO}, Outcome::kFailed, "Input/output error", false, false},
      {"the flush after the backup fails",
       kDamaged,
       {0, EIO},
       Outcome::kNotDurable,
       "its folder could not be flushed to disk (Input/output error)",
       true,
       true},
  };
  for_each_case(cases, [&](const Case& k) {
    TempDir dir;
    const std::string at = dir.path() + "/scores";
    write_file(at, k.start);
    FlushFails files(dir.path(), k.errors);
    ScoresFile scores(files);
    Slots history = one_more(scores.load());
    Stored s = scores.save(history);
    EXPECT_EQ(s.outcome, k.outcome);
    EXPECT_EQ(s.reason, k.reason);
    EXPECT_EQ(read_file(at).rfind("1997", 0) == 0, k.new_file);
    EXPECT_EQ(fs::exists(at + ".bak"), k.backup);
    // However the store ends, it must clear away its temporary file.
    EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{});
    // Once the folder flushes, the same window stores again: what it wrote is what it knows.
    EXPECT_EQ(scores.save(history).outcome, Outcome::kStored);
    EXPECT_EQ(read_file(at).rfind("1997", 0), 0u);
  });
}

// --- What is not a regular file ------------------------------------------------------------------

TEST(StoreKinds, WhatIsNotARegularFileIsNeverReplacedNorWrittenThrough) {
  // Each kind is tried under the file's own name and again behind a link, since following the link
  // must not get round the check.
  for (const test::NotAFile& k : test::kNotFiles) {
    for (bool through_link : {false, true}) {
      SCOPED_TRACE(std::string(k.what) + (through_link ? " behind a link" : ""));
      TempDir dir;
      const std::string node = dir.path() + (through_link ? "/elsewhere" : "/name.fil");
      // Some kinds cannot be made in every environment; those are reported and passed over, not
      // failed.
      if (!k.make(node)) {
        std::cout << "[ skipped ] " << k.what << " cannot be made here\n";
        continue;
      }
      if (through_link) fs::create_symlink(node, dir.path() + "/name.fil");
      const Node before = node_at(node);
      Files files(dir.path());
      const Stored s = files.store("name.fil", "Pat Golfer\n");
      EXPECT_EQ(s.outcome, Stored::Outcome::kFailed);
      EXPECT_EQ(s.reason, before.type == S_IFDIR ? "it is a directory" : "it is not a regular file");
      const Node after = node_at(node);
      EXPECT_EQ(after.type, before.type);
      EXPECT_EQ(after.rdev, before.rdev);
      // The same inode shows that the node was not replaced by a new one of its kind, which type
      // and device number alone would not reveal.
      EXPECT_EQ(after.inode, before.inode);
      EXPECT_EQ(fs::is_symlink(dir.path() + "/name.fil"), through_link);
      EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{});
    }
  }
}

// --- Several stores under one hold ----------------------------------------------------------------

bool locked_by_another(const std::string& folder) {
  // An flock belongs to the open file description, so opening the folder afresh makes this a rival
  // of the hold even within one process.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting. If the lock was
  // free, this probe now has it, and closing the descriptor gives it back.
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

// Several stores under one hold of the lock come to every other writer as one.
TEST(StoreHold, StoresUnderOneHoldKeepEachFoldersLockOnceAndThroughout) {
  TempDir dir, elsewhere;
  test::write_file(elsewhere.path() + "/target", "0\n");
  fs::create_symlink(elsewhere.path() + "/target", dir.path() + "/linked");
  // What killed stores of both files left: each store under the hold sweeps its own.
  test::write_file(dir.path() + "/first.tmp.0badf00d", "half");
  test::write_file(dir.path() + "/second.tmp.0badf00d", "half");
  Files files(dir.path());
  {
    // The hold takes no lock by itself: a folder is locked by the first store that needs it and
    // stays locked until this scope ends.
    Files::Hold hold(files);
    EXPECT_FALSE(locked_by_another(dir.path())) << "nothing is locked before a store";
    ASSERT_EQ(files.store("first", "1\n").reason, "");
    EXPECT_TRUE(locked_by_another(dir.path())) << "the lock outlives the store";
    ASSERT_EQ(files.store("second", "2\n").reason, "") << "the folder held is not locked again";
    // The first store has already gone through the folder under the same hold. The second must go
    // through it from the start again, or second.tmp.0badf00d would be left.
    EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{}) << "the second store's sweep read the folder";
    // This store needs a second folder, so the hold must be able to keep more than one lock at a
    // time.
    ASSERT_EQ(files.store("linked", "3\n").reason, "");
    EXPECT_TRUE(locked_by_another(elsewhere.path())) << "a link's target's folder is held too";
    ASSERT_EQ(files.remove("first").reason, "");
    EXPECT_FALSE(test::exists(dir.path() + "/first"));
  }
  EXPECT_FALSE(locked_by_another(dir.path()));
  EXPECT_FALSE(locked_by_another(elsewhere.path()));
  EXPECT_EQ(test::read_file(elsewhere.path() + "/target"), "3\n");
  // Without a hold, each store takes and gives back the lock.
  ASSERT_EQ(files.store("third", "4\n").reason, "");
  EXPECT_FALSE(locked_by_another(dir.path()));
}

}  // namespace
}  // namespace velk
