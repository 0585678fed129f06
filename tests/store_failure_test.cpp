// Faults and hostile input that reach the store and the printer: what the golfer sees, and that
// nothing stored is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/system_printer.h"
#include "store/files.h"
#include "store/record_files.h"
#include "store/scores_file.h"
#include "support/fault_env.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/records.h"
#include "support/text.h"
#include "support/unprivileged.h"

namespace velk {
namespace {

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
         "\nscores at the notice: intact\ntemporary files at the notice: none\nscores after the retry:\n" + path.stored +
         "in use afterwards: yes\n";
}

TEST(FullDisk, EveryWriteOfScoresKeepsTheOldFileSaysSoAndGoesThroughOnceThereIsRoom) {
  for (const WritePath& path : kWritePaths) {
    SCOPED_TRACE(path.what);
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
  }
}

TEST(FullDisk, AWriteCutShortLeavesNoTemporaryFileAndTheOldBytes) {
  TempDir dir;
  const std::string old = scores_of({kOld}) + "a damaged tail\n";
  write_file(dir.path() + "/scores", old);
  test::FullDiskFiles files(dir.path());
  ScoresFile scores(files);
  Slots history = scores.load();
  for (std::size_t room : {std::size_t(0), std::size_t(1), std::size_t(300)}) {
    files.room = room;
    EXPECT_EQ(scores.save(history).reason, "No space left on device") << room;
    EXPECT_EQ(read_file(dir.path() + "/scores"), old) << room;
    EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{}) << room;
    EXPECT_FALSE(fs::exists(dir.path() + "/scores.bak")) << room << ": kept only with the new file";
  }
  files.full = false;
  ASSERT_EQ(scores.save(history).reason, "");
  EXPECT_EQ(read_file(dir.path() + "/scores.bak"), old);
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
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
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
  }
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
            framed("   THE SCORES WERE NOT SAVED:") + "\n" + framed("   another program changed or removed that round") +
                "\n" + framed("   THE FILE \"scores\" IS UNCHANGED.") + "\n" +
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
    std::string expected = framed("   THE SCORES COULD NOT BE SAVED:") + "\n" + framed("   its folder cannot be written (Permission denied)") + "\n" +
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

// --- Files that are not what they should be ----------------------------------------------------

TEST(HostileScores, TheMenuAndTheListShowAndStoringDoesWhatIsSafe) {
  const std::string huge = scores_of({kOld}) + std::string(8 << 20, '7');
  const std::string with_nul =
      std::string("1995  6 15 85\0  72.0  113 13.00\n", 32) + scores_of({"1995  6 14 90  72.0  113 18.00"});
  const std::string one_long_line(1 << 20, '1');
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::string listed;   // the first round the list shows, empty for none
    std::string stored;   // "scores" after the batch; empty when storing is refused
    std::string refusal;  // the reason on the notice
    std::function<bool(const std::string& path)> left_alone;
  } cases[] = {
      {"a directory", [](const std::string& at) { fs::create_directory(at); }, "", "",
       "the file could not be read (it is a directory)", [](const std::string& at) { return fs::is_directory(at); }},
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); }, "", "",
       "the file could not be read (it is not a regular file)", [](const std::string& at) { return fs::is_fifo(at); }},
      {"a link to an endless device", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }, "", "",
       "the file could not be read (it is not a regular file)",
       [](const std::string& at) { return fs::is_symlink(at); }},
      {"an 8 MiB file", [&](const std::string& at) { write_file(at, huge); }, "JUN-15-1995", test::stored({kNew, kOld}),
       "", nullptr},
      {"NUL bytes", [&](const std::string& at) { write_file(at, with_nul); }, "JUN-14-1995",
       test::stored({kNew, "1995  6 14 90  72.0  113 18.00"}), "", nullptr},
      {"one line of 1 MiB", [&](const std::string& at) { write_file(at, one_long_line); }, "", test::stored({kNew}), "",
       nullptr},
  };
  test::HangGuard guard(120);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Program p;
    const std::string at = p.dir() + "/scores";
    k.make(at);
    const std::string before = fs::is_regular_file(at) ? p.file("scores") : "";

    p.keys("<F6>");
    if (k.listed.empty()) {
      EXPECT_EQ(p.row(6), "                        NO SCORES TO DISPLAY AS YET.                            ");
    } else {
      EXPECT_NE(p.row(2).find(k.listed), std::string::npos) << p.text();
    }

    p.keys(kBatch);
    if (k.stored.empty()) {
      EXPECT_EQ(p.row(1), framed("   THE SCORES COULD NOT BE SAVED:"));
      EXPECT_EQ(p.row(2), framed("   " + k.refusal));
      EXPECT_TRUE(k.left_alone(at));
      EXPECT_FALSE(p.has_file("scores.bak"));
    } else {
      EXPECT_EQ(p.file("scores"), k.stored);
      EXPECT_TRUE(p.file("scores.bak") == before) << "the damaged file is kept whole";
      EXPECT_NE(p.row(2).find("JAN-02-1997"), std::string::npos) << p.text();
    }
    EXPECT_EQ(test::temporaries(p.dir()), std::vector<std::string>{});
  }
}

TEST(HostileScores, ALeftoverTemporaryFileOfAnyKindNeitherStopsAStoreNorIsWrittenThrough) {
  TempDir outside;
  const std::string elsewhere = outside.path() + "/elsewhere";
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"half a file from a crash", [](const std::string& at) { write_file(at, "1995  6 15 85  72.0"); }},
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); }},
      {"a link to another file", [&](const std::string& at) { fs::create_symlink(elsewhere, at); }},
  };
  test::HangGuard guard(120);
  // The name a store makes: what a killed store left is swept. Any other name is the user's own,
  // even one that looks like an older program's, and stays as it is.
  for (const char* left : {"scores.tmp.0badf00d", "scores.tmp", "scores.tmp.0badf00"}) {
    const bool swept = std::string_view(left) == "scores.tmp.0badf00d";
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + " as " + left);
      write_file(elsewhere, "not the program's");
      TempDir dir;
      write_file(dir.path() + "/scores", scores_of({kOld}));
      k.make(dir.path() + "/" + left);
      Files files(dir.path());
      ScoresFile scores(files);
      Slots history = scores.load();
      history[1] = history[0];
      history[0].date.day = 16;
      EXPECT_EQ(scores.save(history).reason, "");
      EXPECT_EQ(read_file(dir.path() + "/scores"), test::stored({"1995  6 16 85  72.0  113 13.00", kOld}));
      EXPECT_EQ(test::listing(dir.path()), swept ? std::string("scores") : "scores " + std::string(left));
      EXPECT_EQ(read_file(elsewhere), "not the program's");
    }
  }
}

TEST(HostileName, TheNameFileNeverHangsOrBreaksTheMenu) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::string keys;
    std::string golfer;      // on the menu, after "GOLFER: "
    std::string file_after;  // name.fil afterwards, when it is a file worth checking
  } cases[] = {
      {"a directory", [](const std::string& at) { fs::create_directory(at); }, "Pat Golfer\n<F1><F1>", "Pat Golfer",
       ""},
      // Not replaced: the name serves this run only.
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); }, "Pat Golfer\n<F1><F1>", "Pat Golfer",
       ""},
      {"NUL bytes and a long line",
       [](const std::string& at) { write_file(at, std::string("Pat\0Golfer", 10) + std::string(1000, 'x') + "\n"); },
       "", "Pat Golferxxxxxxxxxxxx", std::string("Pat\0Golfer", 10) + std::string(1000, 'x') + "\n"},
      {"an 8 MiB file", [](const std::string& at) { write_file(at, "Pat Golfer\n" + std::string(8 << 20, 'n')); }, "",
       "Pat Golfer", ""},
  };
  test::HangGuard guard(120);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Program p = Program::first_run();
    const std::string at = p.dir() + "/name.fil";
    k.make(at);
    p.keys(k.keys);
    EXPECT_EQ(p.row(3), framed("                      GOLFER: " + k.golfer)) << p.text();
    if (std::string_view(k.what) == "a FIFO") {
      struct stat st {};
      EXPECT_TRUE(::lstat(at.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
    }
    if (!k.file_after.empty()) {
      EXPECT_EQ(p.file("name.fil"), k.file_after);
    }
    if (k.keys.empty()) {
      EXPECT_EQ(p.row(7), framed("                                M  E  N  U"));
    }
  }
}

TEST(HostileScores, ALineWhoseRoundCouldNotBeStoredReadablyIsNotARound) {
  struct Case {
    const char* line;
    bool round;
  } cases[] = {
      {"1979 88 88 190 0.0 0 5085555555555555555555555555", false},  // storing writes 28 digits
      {"1995 6 15 85 1e21 113 1", false},                            // a 50-character stored line
      {"1995 6 15 85 1e20 113 1", true},                             // exactly the 49 the loader takes
      {"-32768 -32768 -32768 -32768 -9999.9 -32768 -999.99", false},
      {"1995 6 15 85 72.0 113 13.00", true},
  };
  for (const Case& k : cases) {
    TempDir dir;
    const std::string content = scores_of({k.line});
    write_file(dir.path() + "/scores", content);
    Files files(dir.path());
    ScoresFile scores(files);
    Slots history = scores.load();
    EXPECT_EQ(!no_round(history[0]), k.round) << k.line;
    ASSERT_EQ(scores.save(history).reason, "");
    EXPECT_EQ(fs::exists(dir.path() + "/scores.bak"), !k.round) << k.line;

    const std::string once = read_file(dir.path() + "/scores");
    ScoresFile again(files);
    Slots back = again.load();
    ASSERT_EQ(again.save(back).reason, "");
    EXPECT_EQ(read_file(dir.path() + "/scores"), once) << k.line << ": what was stored loads back the same";
    EXPECT_EQ(back[0].score, history[0].score) << k.line;
  }
}

// --- The printer's name reaches the system as a name -------------------------------------------

class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(PrinterName, ShellMetacharactersAreAPlainFileNameAndNothingRuns) {
  const std::string card = "\n==\ncard\n";
  for (const char* name : {"out; touch pwned", "$(touch pwned)", "`touch pwned`", "out | touch pwned",
                           "out && touch pwned #", "'\"; touch pwned"}) {
    TempDir dir;
    InDirectory in(dir.path());
    ASSERT_EQ(::setenv("VELK_PRINTER", name, 1), 0);
    std::string result = SystemPrinter::from_environment().print(card);
    ::unsetenv("VELK_PRINTER");
    EXPECT_EQ(result, "") << name;
    EXPECT_EQ(read_file(dir.path() + "/" + name), card) << name;
    EXPECT_FALSE(fs::exists(dir.path() + "/pwned")) << name << " ran a command";
  }
}

TEST(PrinterName, TheSpoolerClientIsStartedByItsPathWithFixedArguments) {
  TempDir dir;
  InDirectory in(dir.path());
  // A client whose directory name would run a command in a shell's hands.
  const std::string bin = dir.path() + "/bin; touch pwned";
  fs::create_directory(bin);
  const std::string lp = bin + "/lp";
  write_file(lp, "#!/bin/sh\nprintf '%s|' \"$@\" > args\nprintf '%s' \"$LPDEST\" > dest\ncat > job\n");
  fs::permissions(lp, fs::perms::owner_all);
  ASSERT_EQ(::setenv("LPDEST", "q; touch pwned", 1), 0);
  std::string result = SystemPrinter("", lp).print("card\n");
  ::unsetenv("LPDEST");
  EXPECT_EQ(result, "");
  EXPECT_EQ(read_file(dir.path() + "/args"), "-s|-o|raw|");
  EXPECT_EQ(read_file(dir.path() + "/dest"), "q; touch pwned");
  EXPECT_EQ(read_file(dir.path() + "/job"), "card\n");
  EXPECT_FALSE(fs::exists(dir.path() + "/pwned"));
}

}  // namespace
}  // namespace velk
