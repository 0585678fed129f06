// Two windows (or a window and another program) storing the same "scores": stores are taken
// one at a time, and one that would drop what another stored meanwhile writes nothing and
// says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>

#include "store/files.h"
#include "store/scores_file.h"
#include "support/cases.h"
#include "support/child_process.h"
#include "support/fault_env.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::for_each_case;
using test::read_file;
using test::write_file;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::TempDir;
using Outcome = Stored::Outcome;

const std::string kOld = "1995  6 15 85  72.0  113 13.00";

// A round told apart from the others by its day.
Round round_of_day(int day) { return {1996, 5, static_cast<int16_t>(day), 80, 70.0f, 113, 8.0f}; }

// The history with the round put in the first empty slot.
Slots with_round(Slots history, int day) {
  for (Round& s : history)
    if (no_round(s)) {
      s = round_of_day(day);
      break;
    }
  return history;
}

std::set<int> days_in(const std::string& scores) {
  std::set<int> days;
  std::istringstream in(scores);
  for (std::string line; std::getline(in, line);) {
    Round s{};
    if (parse_line(line, s) && !no_round(s)) days.insert(s.date.day);
  }
  return days;
}

char letter(Outcome o) {
  switch (o) {
    case Outcome::kStored: return 'S';
    case Outcome::kFailed: return 'F';
    case Outcome::kChangedByAnother: return 'C';
    case Outcome::kNotDurable: return 'N';
  }
  return '?';
}

// --- Two instances in one process ------------------------------------------------------------

TEST(TwoWriters, AStoreOverAnotherWindowsRoundWritesNothingAndSaysSo) {
  struct Case {
    const char* what;
    std::function<Stored(ScoresFile&, const Slots&)> second;
  } cases[] = {
      {"a batch", [](ScoresFile& s, const Slots& history) { return s.save(with_round(history, 2)); }},
      {"an erase", [](ScoresFile& s, const Slots&) { return s.save_empty(); }},
  };
  for_each_case(cases, [&](const Case& k) {
    TempDir dir;
    write_file(dir.path() + "/scores", test::scores_of({kOld}));
    Files fa(dir.path()), fb(dir.path());
    ScoresFile a(fa), b(fb);
    Slots ra = a.load(), rb = b.load();
    ASSERT_EQ(a.save(with_round(ra, 1)).outcome, Outcome::kStored);
    const std::string after_a = read_file(dir.path() + "/scores");

    Stored second = k.second(b, rb);
    EXPECT_EQ(second.outcome, Outcome::kChangedByAnother) << second.reason;
    EXPECT_EQ(second.reason, "another program changed it since it was read");
    EXPECT_EQ(read_file(dir.path() + "/scores"), after_a);
    EXPECT_EQ(test::listing(dir.path()), "scores");
    // Asked again, it still refuses: only a load takes in what the other stored.
    EXPECT_EQ(k.second(b, rb).outcome, Outcome::kChangedByAnother);

    // Loaded again (the menu), the window stores on top of the other's round.
    Slots again = b.load();
    ASSERT_EQ(b.save(with_round(again, 3)).outcome, Outcome::kStored);
    EXPECT_EQ(days_in(read_file(dir.path() + "/scores")), (std::set<int>{15, 1, 3}));
    // And the first window, in its turn, has to load before it stores again.
    EXPECT_EQ(a.save(ra).outcome, Outcome::kChangedByAnother);
  });
}

TEST(TwoWriters, AWindowThatFoundNoFileNeverStoresOverOneMadeMeanwhile) {
  TempDir dir;
  // The first window finds no file and cannot make it (the disk is full for now).
  test::FullDiskFiles fa(dir.path());
  fa.room = 0;
  ScoresFile a(fa);
  Slots ra = a.load();
  ASSERT_FALSE(fs::exists(dir.path() + "/scores"));
  fa.full = false;

  // A second window makes it and stores a round.
  Files fb(dir.path());
  ScoresFile b(fb);
  ASSERT_EQ(b.save(with_round(b.load(), 2)).outcome, Outcome::kStored);
  const std::string after_b = read_file(dir.path() + "/scores");

  EXPECT_EQ(a.save(with_round(ra, 1)).outcome, Outcome::kChangedByAnother);
  EXPECT_EQ(a.save_empty().outcome, Outcome::kChangedByAnother);
  EXPECT_EQ(read_file(dir.path() + "/scores"), after_b);
}

TEST(TwoWriters, AStoreBeforeAnyLoadWritesNothing) {
  TempDir dir;
  write_file(dir.path() + "/scores", test::scores_of({kOld}));
  Files files(dir.path());
  ScoresFile scores(files);
  EXPECT_EQ(scores.save(empty_slots()).outcome, Outcome::kChangedByAnother);
  EXPECT_EQ(read_file(dir.path() + "/scores"), test::scores_of({kOld}));
}

// --- Another process holding the lock --------------------------------------------------------

// A child that takes the folder's lock as a store does, says "locked", and on the word lets it
// go after `hold`.
ChildProcess lock_holder(const std::string& dir, std::chrono::milliseconds hold) {
  return ChildProcess([dir, hold](int up, int down) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 1;
    test::send_line(up, "locked");
    test::await_go(down);
    ::usleep(static_cast<useconds_t>(hold.count() * 1000));
    return 0;
  });
}

TEST(TwoWriters, AStoreWaitsWhileAnotherStoresAndALockNeverOutlivesItsHolder) {
  TempDir dir;
  const std::string at = dir.path() + "/scores";
  write_file(at, test::scores_of({kOld}));
  Files files(dir.path(), LockWait{300ms});
  ScoresFile scores(files);
  Slots history = scores.load();
  {
    // A writer that keeps the lock longer than the store will wait: nothing is written.
    ChildProcess holder = lock_holder(dir.path(), 0ms);
    ASSERT_EQ(holder.line(), "locked");
    Stored s = scores.save(with_round(history, 1));
    EXPECT_EQ(s.outcome, Outcome::kFailed);
    EXPECT_EQ(s.reason, "another program is storing it; try again");
    EXPECT_EQ(read_file(at), test::scores_of({kOld}));
    EXPECT_EQ(test::listing(dir.path()), "scores");
    // Killed while it holds the lock, the holder takes the lock with it.
    ::kill(holder.pid(), SIGKILL);
    holder.wait();
    EXPECT_EQ(scores.save(with_round(history, 1)).outcome, Outcome::kStored);
  }
  {
    // One that finishes within the store's patience is waited for.
    Files patient(dir.path(), LockWait{10s});
    ScoresFile waiting(patient);
    Slots now = waiting.load();
    ChildProcess holder = lock_holder(dir.path(), 200ms);
    ASSERT_EQ(holder.line(), "locked");
    holder.go();
    EXPECT_EQ(waiting.save(with_round(now, 2)).outcome, Outcome::kStored);
    EXPECT_EQ(days_in(read_file(at)), (std::set<int>{15, 1, 2}));
  }
}

// --- Real processes storing at once --------------------------------------------------------

TEST(TwoWriters, ProcessesStoringAtOnceLoseNoRoundAndEachIsToldWhenItMustLoadAgain) {
  constexpr int kWriters = 6, kRounds = 3;  // 18 rounds: all fit in the twenty slots
  TempDir dir;
  std::vector<std::unique_ptr<ChildProcess>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::make_unique<ChildProcess>([&dir, w](int up, int down) {
      Files files(dir.path());
      ScoresFile scores(files);
      int told = 0;
      for (int r = 0; r < kRounds; ++r) {
        // A refused store loads again, as the menu does, and stores the round on top.
        for (bool first = true;; first = false) {
          Slots history = with_round(scores.load(), w * kRounds + r + 1);
          if (r == 0 && first) {
            test::send_line(up, "loaded");
            if (!test::await_go(down)) return 2;
          }
          Stored s = scores.save(history);
          if (s.stored()) break;
          if (s.outcome != Outcome::kChangedByAnother) {
            test::send_line(up, "failed: " + s.reason);
            return 1;
          }
          ++told;
        }
      }
      test::send_line(up, "done " + std::to_string(told));
      return 0;
    }));
  }
  // All of them loaded the same file, then all store at once.
  for (auto& w : writers) ASSERT_EQ(w->line(), "loaded");
  for (auto& w : writers) w->go();
  int told = 0;
  for (auto& w : writers) {
    auto l = w->line(60s);
    ASSERT_TRUE(l && l->rfind("done ", 0) == 0) << l.value_or("(ended)");
    told += std::stoi(l->substr(5));
  }
  std::set<int> all;
  for (int d = 1; d <= kWriters * kRounds; ++d) all.insert(d);
  EXPECT_EQ(days_in(read_file(dir.path() + "/scores")), all);
  EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{});
  // All six loaded the same file and stored at once: at most one could be first.
  EXPECT_GE(told, kWriters - 1);
  std::cout << "[ writers ] " << kWriters << " processes, " << kWriters * kRounds << " rounds stored, " << told
            << " stores refused as changed and taken again after a load" << std::endl;
}

// A store whose temporary file, once written, waits for the test's word before the store goes on
// to its rename: the moment of the fault, held for as long as the test needs it.
class HeldBeforeRename : public Files {
 public:
  HeldBeforeRename(const std::string& dir, int up, int down) : Files(dir), up_(up), down_(down) {}

 protected:
  bool write_all(int fd, std::string_view bytes) override {
    const bool ok = Files::write_all(fd, bytes);
    test::send_line(up_, "written");
    return test::await_go(down_) && ok;
  }

 private:
  int up_, down_;
};

// The outcome of a store as one line: its letter and its reason.
std::string said(const Stored& s) { return std::string(1, letter(s.outcome)) + s.reason; }

TEST(TwoWriters, ADelayedRenameNeverPutsAnotherStoresEmptyFileInPlace) {
  TempDir dir;
  const std::string at = dir.path() + "/scores";
  write_file(at, test::scores_of({kOld}));
  // A: its store stops between writing its file and renaming it, until the test lets it go.
  ChildProcess a([&](int up, int down) {
    HeldBeforeRename files(dir.path(), up, down);
    ScoresFile scores(files);
    Slots history = with_round(scores.load(), 1);
    test::send_line(up, "loaded");
    if (!test::await_go(down)) return 2;
    test::send_line(up, said(scores.save(history)));
    return 0;
  });
  // B: one try at the lock per store, so that a store refused for another's comes back at once;
  // then it tries again, as F1 does.
  ChildProcess b([&](int up, int down) {
    Files files(dir.path(), LockWait{std::chrono::milliseconds(0)});
    ScoresFile scores(files);
    Slots history = with_round(scores.load(), 2);
    test::send_line(up, "loaded");
    for (int store = 0; store < 2; ++store) {
      if (!test::await_go(down)) return 2;
      test::send_line(up, said(scores.save(history)));
    }
    return 0;
  });
  ASSERT_EQ(a.line(), "loaded");
  ASSERT_EQ(b.line(), "loaded");
  a.go();
  ASSERT_EQ(a.line(), "written");
  // B stores while A's file waits for its rename: nothing of B's may come of it.
  b.go();
  EXPECT_EQ(b.line(), "Fanother program is storing it; try again");
  a.go();
  EXPECT_EQ(a.line(), "S");
  const std::string when_a_stored = read_file(at);
  EXPECT_EQ(days_in(when_a_stored), (std::set<int>{15, 1})) << "\"scores\" when A had stored:\n" << when_a_stored;
  // B loaded before A stored: it must not store, and must say so.
  b.go();
  EXPECT_EQ(b.line(), "Canother program changed it since it was read");
  EXPECT_EQ(read_file(at), when_a_stored);
  EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace velk
