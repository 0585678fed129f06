// The notice of a save that failed: what the golfer sees, what "scores" then holds, and how
// the program goes on.
#include "shell/store_failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

#include "store/files.h"
#include "store/record_files.h"
#include "store/scores_file.h"
#include "support/cases.h"
#include "support/fault_env.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/records.h"
#include "support/text.h"
#include "support/unprivileged.h"

namespace velk {
namespace {

using test::for_each_case;
using test::framed;
using test::read_file;
using test::write_file;

namespace fs = std::filesystem;
using test::KeptPrinter;
using test::Program;
using test::scores_of;
using test::TempDir;

const std::string kOld = "1995  6 15 85  72.0  113 13.00";
const std::string kNew = "1997  1  2 90  70.0  120 18.83";  // what the batch below stores
const std::string kBatch = "<F2>1/2/97 90 70 120\n<F1><F2>";

bool shows(const Screen& s, const std::string& text) {
  for (int r = 0; r < kRows; ++r)
    if (s.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

bool is_store_notice(const Screen& s) { return s.row_text(1).find("COULD NOT BE") != std::string::npos; }

// --- A save that cannot be written -------------------------------------------------------------

// One of the three writes of "scores", driven to its failure notice, answered with F1 once the
// fault is gone, then the program used on.
struct WritePath {
  const char* what;
  std::string to_notice;  // keys that end in the save
  std::string title;      // the notice's first line
  std::string after;      // keys after F1 has retried
  std::string stored;     // "scores" once the retry went through
  std::string shown;      // on the last screen: the program is still in use
};

const WritePath kWritePaths[] = {
    {"batch of rounds", kBatch, "   THE SCORES COULD NOT BE SAVED:", "<F3><F6>", test::stored({kNew, kOld}),
     "JAN-02-1997"},
    {"changed round", "<F4>1\n<F4>6/16/95 84 72 113\n<F1>", "   THE SCORES COULD NOT BE SAVED:", "<F3><F6>",
     test::stored({"1995  6 16 84  72.0  113 12.00"}), "JUN-16-1995"},
    {"erase", "<F5><AltF10>", "   THE SCORES COULD NOT BE ERASED:", "<F3><F6>", test::empty_scores(),
     "NO SCORES TO DISPLAY AS YET."},
};

// Runs one write path on a disk without room, `make_room` called while the notice stands; all
// that is seen, as one text, so that it can cross from a child process.
std::string save_on_full_disk(const WritePath& path, Files& files, const std::string& dir,
                              const std::function<void()>& make_room) {
  std::ostringstream seen;
  bool noticed = false;
  KeptPrinter printer;
  auto at_wait = [&](const Screen& s) {
    if (noticed || !is_store_notice(s)) return;
    noticed = true;
    for (int r = 1; r <= 3; ++r) seen << s.row_text(r) << "\n";
    seen << "scores at the notice: " << (read_file(dir + "/scores") == scores_of({kOld}) ? "intact" : "CHANGED")
         << "\n";
    seen << "temporary files at the notice: " << (test::temporaries(dir).empty() ? "none" : test::listing(dir)) << "\n";
    make_room();
  };
  test::Finished f = test::run_program(files, printer, path.to_notice + "<F1>" + path.after, at_wait);
  seen << "scores after the retry:\n" << read_file(dir + "/scores");
  seen << "in use afterwards: " << (shows(f.last_wait, path.shown) ? "yes" : "NO") << "\n";
  return seen.str();
}

std::string full_disk_expected(const WritePath& path, const std::string& reason) {
  return framed(path.title) + "\n" + framed("   " + reason) + "\n" + framed("   THE FILE \"scores\" IS UNCHANGED.") +
         "\nscores at the notice: intact\ntemporary files at the notice: none\nscores after the retry:\n" +
         path.stored + "in use afterwards: yes\n";
}

TEST(FullDisk, EveryWriteOfScoresKeepsTheOldFileSaysSoAndGoesThroughOnceThereIsRoom) {
  for_each_case(kWritePaths, [&](const WritePath& path) {
    const std::string expected = full_disk_expected(path, "No space left on device");

    // The store's write seam, which every machine allows.
    {
      TempDir dir;
      write_file(dir.path() + "/name.fil", "Pat Golfer\n");
      write_file(dir.path() + "/scores", scores_of({kOld}));
      test::FullDiskFiles files(dir.path());
      EXPECT_EQ(save_on_full_disk(path, files, dir.path(), [&] { files.full = false; }), expected)
          << "through the write seam";
    }

    // A real file system that is full, where the machine lets the test mount one.
    TempDir dir;
    std::string why;
    auto seen = test::with_small_tmpfs(
        dir.path(), 64 * 1024,
        [&] {
          write_file(dir.path() + "/name.fil", "Pat Golfer\n");
          write_file(dir.path() + "/scores", scores_of({kOld}));
          const std::string filler = test::fill_up(dir.path());
          Files files(dir.path());
          return save_on_full_disk(path, files, dir.path(), [&] { fs::remove(filler); });
        },
        why);
    if (seen) {
      std::cout << "[ full disk ] " << path.what << ": a full 64 KiB tmpfs and the write seam\n";
      EXPECT_EQ(*seen, expected) << "on a full tmpfs";
    } else {
      std::cout << "[ full disk ] " << path.what << ": the write seam only; no tmpfs here (" << why << ")\n";
    }
  });
}

// The batch is stored into a directory the program may not write; how the golfer answers the
// notice decides what follows.
// A folder whose flush to disk fails with an I/O error.
class UnflushableFolder : public Files {
 public:
  using Files::Files;
  bool failing = true;

 protected:
  int sync_folder(int fd) override { return failing ? EIO : Files::sync_folder(fd); }
};

std::string rows_of(const Screen& s, int from, int to) {
  std::string out;
  for (int r = from; r <= to; ++r) out += s.row_text(r) + "\n";
  return out;
}

TEST(StoreNotice, AFolderThatCannotBeFlushedSaysTheRoundsAreInTheFileButNotSafe) {
  TempDir dir;
  write_file(dir.path() + "/name.fil", "Pat Golfer\n");
  write_file(dir.path() + "/scores", test::empty_scores());
  UnflushableFolder files(dir.path());
  KeptPrinter printer;
  const std::string batch = "<F2>6/15/96 85 72 113\n<F1><F2>";
  auto f = test::run_program(files, printer, batch);
  EXPECT_EQ(rows_of(f.last_wait, 1, 4),
            framed("   THE SCORES WERE WRITTEN BUT MAY NOT SURVIVE A POWER CUT:") + "\n" +
                framed("   its folder could not be flushed to disk (Input/output error)") + "\n" +
                framed("   THE FILE \"scores\" HOLDS THE NEW ROUNDS.") + "\n" +
                "╚═══════════════ PRESS: F1 - TRY AGAIN, F3 - MENU, Alt-Q - QUIT ═══════════════╝\n");
  EXPECT_EQ(read_file(dir.path() + "/scores"), test::stored({"1996  6 15 85  72.0  113 13.00"}));
  // Once the folder can be flushed, F1 goes on to the list.
  auto again = test::run_program(files, printer, batch + "<F1>", [&](const Screen& s) {
    if (s.row_text(1).find("POWER CUT") != std::string::npos) files.failing = false;
  });
  EXPECT_NE(again.last_wait.row_text(0).find("Most Recent Scores"), std::string::npos) << again.last_wait.row_text(0);
}

TEST(StoreNotice, AnotherProgramsRoundsAreKeptAndTheWindowsBatchIsStoredBesideThem) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> meanwhile;
  } cases[] = {
      {"another VELK's save",
       [](const std::string& dir) {
         Files other(dir);
         RecordFiles record(other);
         record.load();
         ASSERT_EQ(record.save_typed(std::vector<Round>{test::played(1996, 7, 4, 79, 70.5f, 121)}).reason, "");
       }},
      {"a hand edit of scores",
       [](const std::string& dir) { write_file(dir + "/scores", test::stored({"1996  7  4 79  70.5  121  7.94"})); }},
  };
  for_each_case(cases, [&](const Case& k) {
    TempDir dir;
    write_file(dir.path() + "/name.fil", "Pat Golfer\n");
    write_file(dir.path() + "/scores", test::empty_scores());
    Files files(dir.path());
    KeptPrinter printer;
    // While this run waits at the record-another question, another program stores its round.
    bool done = false;
    auto f = test::run_program(files, printer, "<F2>6/15/96 85 72 113\n<F1><F2>", [&](const Screen& s) {
      if (!done && s.row_text(12).find("RECORD ANOTHER SCORE") != std::string::npos) {
        done = true;
        k.meanwhile(dir.path());
      }
    });
    EXPECT_EQ(read_file(dir.path() + "/scores"),
              test::stored({"1996  7  4 79  70.5  121  7.94", "1996  6 15 85  72.0  113 13.00"}));
    EXPECT_NE(f.last_wait.row_text(2).find("JUL-04-1996"), std::string::npos) << f.last_wait.row_text(2);
    EXPECT_NE(f.last_wait.row_text(3).find("JUN-15-1996"), std::string::npos) << f.last_wait.row_text(3);
    EXPECT_EQ(read_file(dir.path() + "/archive.csv"),
              "date,holes,score,rating,slope,pcc\r\n1996-07-04,18,79,70.5,121,0\r\n1996-06-15,18,85,72.0,113,0\r\n");
  });
}

TEST(StoreNotice, AChangeOfARoundAnotherProgramChangedIsRefusedAndOnlyTheMenuOrQuitAreOffered) {
  TempDir dir;
  write_file(dir.path() + "/name.fil", "Pat Golfer\n");
  write_file(dir.path() + "/scores", test::stored({"1996  8  2 92  71.3  128 18.27", kOld}));
  Files files(dir.path());
  KeptPrinter printer;
  std::string theirs;
  // While this run asks whether the changed round is right, another program changes that round.
  auto notice = test::run_program(files, printer, "<F4>1\n<F4>8/2/96 91 71.3 128\n<F1>", [&](const Screen& s) {
    if (!theirs.empty() || s.row_text(9).find("IS IT CORRECT") == std::string::npos) return;
    Files other(dir.path());
    RecordFiles record(other);
    const Slots h = record.load();
    ASSERT_EQ(record.save_change(0, h[0], test::played(1996, 8, 2, 93, 71.3f, 128)).reason, "");
    theirs = read_file(dir.path() + "/scores");
  });
  EXPECT_EQ(rows_of(notice.last_wait, 1, 4),
            framed("   THE SCORES WERE NOT SAVED:") + "\n" +
                framed("   another program changed or removed that round") + "\n" +
                framed("   THE FILE \"scores\" IS UNCHANGED.") + "\n" +
                "╚═══════════════════════ PRESS: F3 - MENU, Alt-Q - QUIT ═══════════════════════╝\n");
  EXPECT_EQ(read_file(dir.path() + "/scores"), theirs);
  // A change of another round goes through beside theirs.
  test::run_program(files, printer, "<F4>2\n<F4>6/15/95 84 72 113\n<F1>");
  EXPECT_EQ(read_file(dir.path() + "/scores"),
            test::stored({"1996  8  2 93  71.3  128 19.16", "1995  6 15 84  72.0  113 12.00"}));
}

TEST(ReadOnlyDirectory, ABatchThatCannotBeStoredLeavesTheFileAndTheProgramGoesOn) {
  struct Case {
    const char* answer;
    std::string keys;
    std::string file_after;
    std::string shown_after;  // on the last screen; the closing screen for Alt-Q
  } cases[] = {
      {"F1 once the directory can be written", "<F1><F3><F6>", test::stored({kNew, kOld}), "JAN-02-1997"},
      {"F3: the batch is dropped at the menu", "<F3><F6>", scores_of({kOld}), "JUN-15-1995"},
      {"Alt-Q", "<AltQ>", scores_of({kOld}), "END OF VELK"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    Program p;
    p.with_scores(scores_of({kOld}));
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(p.dir().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(p.dir().c_str(), 0555), 0);
    std::string seen = test::as_unprivileged([&] {
      std::ostringstream out;
      Files files(p.dir());
      KeptPrinter printer;
      bool noticed = false;
      auto at_wait = [&](const Screen& s) {
        if (noticed || !is_store_notice(s)) return;
        noticed = true;
        for (int r = 1; r <= 3; ++r) out << s.row_text(r) << "\n";
        out << "scores at the notice: " << (p.file("scores") == scores_of({kOld}) ? "intact" : "CHANGED") << "\n";
        ::chmod(p.dir().c_str(), 0755);
      };
      test::Finished f = test::run_program(files, printer, kBatch + k.keys, at_wait);
      out << "scores afterwards:\n" << p.file("scores");
      const Screen& last = k.keys == "<AltQ>" ? f.final : f.last_wait;
      out << "shown afterwards: " << (shows(last, k.shown_after) ? "yes" : "NO") << "\n";
      if (k.keys == "<F3><F6>")
        out << "the dropped round shown: " << (shows(last, "JAN-02-1997") ? "YES" : "no") << "\n";
      return out.str();
    });
    std::string expected = framed("   THE SCORES COULD NOT BE SAVED:") + "\n" +
                           framed("   its folder cannot be written (Permission denied)") + "\n" +
                           framed("   THE FILE \"scores\" IS UNCHANGED.") + "\nscores at the notice: intact\n" +
                           "scores afterwards:\n" + k.file_after + "shown afterwards: yes\n";
    if (k.keys == "<F3><F6>") expected += "the dropped round shown: no\n";
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(test::temporaries(p.dir()), std::vector<std::string>{});
  }
}

// A first run in a folder that cannot be written: there is no file to call unchanged.
TEST(ReadOnlyDirectory, AFirstRunsNoticeSpeaksOfNoFile) {
  Program p;
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(p.dir().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(p.dir().c_str(), 0555), 0);
  std::string seen = test::as_unprivileged([&] {
    p.keys(kBatch);
    return p.row(1) + "\n" + p.row(2) + "\n" + p.row(3) + "\n" + (test::exists(p.dir() + "/scores") ? "made" : "none");
  });
  ::chmod(p.dir().c_str(), 0755);
  EXPECT_EQ(seen, framed("   THE SCORES COULD NOT BE SAVED:") + "\n" +
                      framed("   its folder cannot be written (Permission denied)") + "\n" +
                      framed("   THE FILE \"scores\" WAS NOT MADE.") + "\nnone");
}

}  // namespace
}  // namespace velk
