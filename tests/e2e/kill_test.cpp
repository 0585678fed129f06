// The real program on a pseudo-terminal, killed with SIGKILL again and again while it records
// and stores rounds. After every kill "scores" must be whole: the file as it stood, or the file
// one of the stores that were under way would have written.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/round.h"
#include "store/record_files.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/rounds_seen.h"
#include "support/text.h"
#include "support/tty_keys.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

using test::write_file;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using test::Program;
using test::TempDir;
using test::VtermSession;

// Fixed so that a failure can be replayed; VELK_KILL_SEED picks another run.
constexpr unsigned kDefaultSeed = 1996;
constexpr int kProcessesPerStart = 80;
constexpr int kFirstRuns = 60;
constexpr int kBatchesPerProcess = 3;
const std::string kName = "Pat Golfer\n";

unsigned seed() {
  const char* s = std::getenv("VELK_KILL_SEED");
  return s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : kDefaultSeed;
}

std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string line(int y, int m, int d, int net, double rating, int slope, double diff) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%2d %2d %2d %d  %.1f  %d %5.2f", y, m, d, net, rating, slope, diff);
  return buf;
}

// What "scores" holds when an episode of kills begins.
struct Start {
  const char* name;
  std::optional<std::string> scores;  // nullopt: no file yet
  // To be kept as scores.bak before it is replaced; put back after every store.
  bool damaged;
};

// A store's temporary file: "scores.tmp." or "scores.bak.tmp.", then eight hex digits.
bool is_temporary(const std::string& name, const std::string& of) {
  const std::string head = of + ".tmp.";
  return name.size() == head.size() + 8 && name.compare(0, head.size(), head) == 0 &&
         name.find_first_not_of("0123456789abcdef", head.size()) == std::string::npos;
}

// "scores.bak", "scores.bak.1", "scores.bak.2"...
bool is_backup(const std::string& name) {
  if (name == "scores.bak") return true;
  const std::string head = "scores.bak.";
  return name.size() > head.size() && name.compare(0, head.size(), head) == 0 &&
         name.find_first_not_of("0123456789", head.size()) == std::string::npos;
}

std::vector<Start> starts() {
  std::vector<std::string> twenty;
  for (int k = 0; k < 20; ++k)
    twenty.push_back(line(1999 - k / 2, 12 - k % 2 * 6, 10, 80 + k, 71.0, 120, 8.0 + k / 4.0));
  std::string crlf;
  for (const char* l : {"1998 7 4 88 72.0 113 16.00\r\n", "1997 3 1 95 70.1 131 21.45\r\n"}) crlf += l;
  for (int k = 2; k < 20; ++k) crlf += "1980 88 88 190 0.0 0 50.99\r\n";
  // Lines that do not parse and too few of them.
  std::string damaged = line(1998, 5, 1, 90, 71.5, 125, 16.72) + "\n" + "this is not a round\n" +
                        line(1997, 6, 2, 85, 70.0, 118, 14.36) + "\n" + std::string("1996 4\0 3 88", 12) + "\n";
  return {
      {"missing", std::nullopt, false},
      {"empty", test::empty_scores(), false},
      {"three_rounds",
       test::scores_of({line(1998, 8, 2, 92, 71.3, 128, 18.27), line(1998, 7, 4, 79, 70.5, 121, 7.94),
                        line(1997, 6, 15, 85, 72.0, 113, 13.00)}),
       false},
      {"twenty_rounds", test::scores_of(twenty), false},
      {"crlf_single_blanks", crlf, false},
      {"damaged", damaged, true},
  };
}

// One round typed on one line, as the four fields take it.
std::string random_round(std::mt19937& rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  return std::to_string(pick(1, 12)) + "/" + std::to_string(pick(1, 28)) + "/" + std::to_string(pick(80, 99)) + " " +
         std::to_string(pick(60, 130)) + " " + std::to_string(pick(60, 89)) + "." + std::to_string(pick(0, 9)) + " " +
         std::to_string(pick(55, 155)) + "\n";
}

// One batch: its rounds confirmed, then F2 at the record-another question stores them; the list
// follows, and F3 goes back to the menu.
std::string random_batch(std::mt19937& rng) {
  std::string keys = "<F2>" + random_round(rng) + "<F1>";
  if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) keys += "<F1>" + random_round(rng) + "<F1>";
  return keys + "<F2>";
}

// "scores" after the headless program ran these keys on it (nullopt: no file to start with).
std::string headless_after(const std::optional<std::string>& scores, const std::string& keys) {
  Program p;
  if (scores) p.with_scores(*scores);
  p.keys(keys);
  return p.file("scores");
}

// Watches a directory for the moments a store passes through, whichever way the program
// writes: its file begun ("scores" or a file beside it made), the bytes going into it, the file
// beside it complete, and "scores" complete (renamed into place, or closed after writing it in
// place). One watch serves a directory for all its processes: an inotify instance is slow to
// close, and a watch per process spent more time closing than the kills took.
class StoreWatch {
 public:
  enum class Moment { kBegun, kWriting, kWritten, kDone };
  static constexpr Moment kMoments[] = {Moment::kBegun, Moment::kWriting, Moment::kWritten, Moment::kDone};

  explicit StoreWatch(const std::string& dir) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
  }
  ~StoreWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  StoreWatch(const StoreWatch&) = delete;
  StoreWatch& operator=(const StoreWatch&) = delete;
  bool ok() const { return fd_ >= 0; }

  // Counts again from nothing: what happened in the directory so far (the test's own writes, a
  // killed process's last events) is taken and forgotten.
  void restart() {
    take();
    for (int& n : seen_) n = 0;
    in_store_ = false;
  }
  int seen(Moment m) {
    take();
    return seen_[static_cast<int>(m)];
  }

  // Until the `n`th such moment since the restart; the session's output keeps flowing.
  bool wait(VtermSession& s, Moment m, int n) {
    auto end = Clock::now() + VtermSession::kPatience;
    while (seen(m) < n) {
      if (Clock::now() > end) return false;
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 1);
      s.pump();
    }
    return true;
  }

 private:
  void take() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return;
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        std::string name = e->len ? e->name : "";
        const bool of_store = name == "scores" || is_temporary(name, "scores");
        if ((e->mask & IN_CREATE) && of_store) ++seen_[static_cast<int>(Moment::kBegun)];
        // One write of the whole file makes one event; a second for the same store is
        // counted as well, which only moves the moment earlier.
        if ((e->mask & IN_MODIFY) && of_store && !in_store_) {
          ++seen_[static_cast<int>(Moment::kWriting)];
          in_store_ = true;
        }
        if ((e->mask & IN_CLOSE_WRITE) && is_temporary(name, "scores")) ++seen_[static_cast<int>(Moment::kWritten)];
        if (((e->mask & IN_MOVED_TO) || (e->mask & IN_CLOSE_WRITE)) && name == "scores") {
          const int done = ++seen_[static_cast<int>(Moment::kDone)];
          in_store_ = false;
          // A store that is done has passed every moment before, even one its way of writing
          // has no event for (no file beside "scores", say).
          for (int& count : seen_) count = std::max(count, done);
        }
        p += sizeof(inotify_event) + e->len;
      }
    }
  }
  int fd_ = -1;
  int seen_[4] = {};
  bool in_store_ = false;
};

const char* said(StoreWatch::Moment m) {
  switch (m) {
    case StoreWatch::Moment::kBegun: return "as a store began its file";
    case StoreWatch::Moment::kWriting: return "while a store wrote";
    case StoreWatch::Moment::kWritten: return "before a store's rename";
    case StoreWatch::Moment::kDone: return "right after a store";
  }
  return "";
}

// A delay from 0 to `span`, as often under a tenth of a millisecond as over ten: the stores
// take well under a millisecond here, and the moments around them are the ones that matter.
microseconds spread(std::mt19937& rng, microseconds span) {
  const double lo = 20, hi = static_cast<double>(span.count());
  if (hi <= lo) return span;
  double us = std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(rng));
  // Now and then no delay at all.
  if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) us = 0;
  return microseconds(static_cast<long>(us));
}

// Keeps the program's output flowing until `until`.
void pump_until(VtermSession& s, Clock::time_point until) {
  while (Clock::now() < until) s.pump();
}

enum class When { kStartingUp, kAnyMoment, kAtAStore };

struct Tally {
  int kills = 0;
  std::map<std::string, int> when;
  int unchanged = 0;
  int part_stored = 0;  // some of the process's batches stored, not all
  int all_stored = 0;
  int created_empty = 0;  // a first run that got as far as making the empty history
  int temporary_left = 0;
  int backup_temporary_left = 0;
  int cut_short = 0;  // killed inside a store: a temporary file of its own left behind
  int held = 0;       // killed while a store waited before its rename (held_before_rename)
  int backups_seen = 0;
  std::map<StoreWatch::Moment, int> at_moment;  // kills after the watch saw that moment of a store
};

// The program whose `nth` rename onto "scores" waits until it is killed: a kill after that store's
// temporary file is written lands inside the store however fast the machine is, where a chosen
// moment alone lands there only when the store is slower than the test (on a tmpfs, hardly ever).
VtermSession::Options held_before_rename(VtermSession::Options o, int nth) {
  const char* sanitizers = std::getenv("ASAN_OPTIONS");
  o.set_env.insert(
      o.set_env.end(),
      {"LD_PRELOAD=" VELK_SLOW_IO, "VELK_SLOW_IO_MAX_US=0", "VELK_SLOW_IO_HOLD_SCORES=" + std::to_string(nth),
       // A sanitized program would refuse a library loaded before its runtime.
       std::string("ASAN_OPTIONS=") + (sanitizers ? sanitizers : "") + ":verify_asan_link_order=0"});
  return o;
}

TEST(KillTest, ScoresIsAlwaysTheOldFileOrANewOneWhole) {
  const unsigned the_seed = seed();
  std::cout << "kill test seed " << the_seed << " (VELK_KILL_SEED=" << the_seed << " replays it)" << std::endl;
  std::mt19937 rng(the_seed);
  Tally tally;
  const auto began = Clock::now();

  // How long the program takes to show the menu and to work through one process's keys here,
  // so that random delays span the whole of it whatever the machine.
  milliseconds startup{20}, work{20};
  {
    TempDir d;
    write_file(fs::path(d.path()) / "name.fil", kName);
    StoreWatch watch(d.path());
    ASSERT_TRUE(watch.ok()) << "inotify is not available";
    std::string keys;
    for (int b = 0; b < kBatchesPerProcess; ++b) keys += random_batch(rng) + "<F3>";
    auto t0 = Clock::now();
    VtermSession s({VELK_BINARY}, test::on_terminal(d.path()));
    ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
    auto t1 = Clock::now();
    s.send(test::tty_keys(keys, test::Term::kXterm));
    // Keys typed ahead are worked through without a screen between them: the stores tell.
    ASSERT_TRUE(watch.wait(s, StoreWatch::Moment::kDone, kBatchesPerProcess + 1)) << s.text();
    auto t2 = Clock::now();
    // Never under 20 ms: one quick run here must not narrow the spread for the rest.
    startup = std::max(milliseconds(20), std::chrono::duration_cast<milliseconds>(t1 - t0) * 2);
    work = std::max(milliseconds(20), std::chrono::duration_cast<milliseconds>(t2 - t1) * 2);
    std::cout << "calibration: menu after " << (t1 - t0) / milliseconds(1) << " ms, " << kBatchesPerProcess
              << " batches stored in " << (t2 - t1) / milliseconds(1) << " ms" << std::endl;
  }

  for (const Start& start : starts()) {
    SCOPED_TRACE(start.name);
    TempDir d;
    const fs::path dir = d.path();
    write_file(dir / "name.fil", kName);
    if (start.scores) write_file(dir / "scores", *start.scores);
    std::optional<std::string> scores = start.scores;
    const Tally was = tally;
    test::RoundsSeen ever;

    StoreWatch watch(dir.string());
    ASSERT_TRUE(watch.ok()) << "inotify is not available";
    for (int proc = 0; proc < kProcessesPerStart && !HasFailure(); ++proc) {
      SCOPED_TRACE("process " + std::to_string(proc));
      // The damaged file again, whenever a store has replaced it, so that every process has the
      // backup to make.
      if (start.damaged && scores != start.scores) {
        // Putting the file back drops whatever rounds it held and the archive does not yet: the
        // test's loss, not the program's. What the archive holds must stay.
        {
          Files files(dir.string());
          ArchiveFile archive(files);
          ever.start_from(archive.load());
        }
        write_file(dir / "scores", *start.scores);
        // Without the journal the file put back is no hand edit to carry into the archive: the
        // kills, not the edits, are what this test is about.
        fs::remove(dir / "archive.csv.journal");
        for (const auto& e : fs::directory_iterator(dir)) {
          const std::string name = e.path().filename().string();
          if (is_backup(name) || is_temporary(name, "scores.bak")) fs::remove(e.path());
        }
        scores = start.scores;
      }
      std::vector<std::string> batches;
      std::string keys;
      for (int b = 0; b < kBatchesPerProcess; ++b) {
        batches.push_back(random_batch(rng));
        keys += batches.back() + "<F3>";
      }
      // Most kills where the file is being replaced: that is where a fault would lose rounds.
      const When when = static_cast<When>(std::discrete_distribution<int>({5, 20, 75})(rng));
      const auto moment = StoreWatch::kMoments[std::uniform_int_distribution<int>(0, 3)(rng)];
      const int nth = std::uniform_int_distribution<int>(1, kBatchesPerProcess)(rng);
      const microseconds after_store = spread(rng, microseconds(3000));
      const microseconds into_start = spread(rng, startup), into_work = spread(rng, work);
      // A first run makes its empty file with a store of its own before the menu.
      const int before = scores ? 0 : 1;
      const bool held = when == When::kAtAStore && moment == StoreWatch::Moment::kWritten;

      // The record as this process will load it: a save an earlier kill cut short is finished.
      std::string start_view;
      {
        Files files(dir.string());
        RecordFiles record(files);
        start_view = ScoresFile::text_of(record.load());
      }
      std::set<std::string> temporaries_before;
      for (const auto& e : fs::directory_iterator(dir))
        if (is_temporary(e.path().filename().string(), "scores"))
          temporaries_before.insert(e.path().filename().string());
      watch.restart();
      std::string what;
      {
        const VtermSession::Options on = test::on_terminal(dir.string());
        VtermSession s({VELK_BINARY}, held ? held_before_rename(on, before + nth) : on);
        if (when == When::kStartingUp) {
          pump_until(s, Clock::now() + into_start);
          what = "starting up";
        } else {
          ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
          s.send(test::tty_keys(keys, test::Term::kXterm));
          if (when == When::kAnyMoment) {
            pump_until(s, Clock::now() + into_work);
            what = "any moment";
          } else {
            ASSERT_TRUE(watch.wait(s, moment, before + nth)) << "no store " << nth << "\n" << s.text();
            pump_until(s, Clock::now() + after_store);
            what = said(moment);
          }
        }
        s.signal(SIGKILL);
        // Ended before the session looks: its wait for the end would otherwise sleep a slice.
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(s.pid()), &info, WEXITED | WNOWAIT);
        auto exit = s.wait_exit();
        ASSERT_TRUE(exit.has_value());
        // Anything but the kill (an abort from a sanitizer, say) is a finding.
        EXPECT_TRUE(!exit->exited && exit->signal == SIGKILL) << "not ended by the kill: " << test::describe(*exit);
      }
      ++tally.kills;
      ++tally.when[what];
      if (when == When::kAtAStore) ++tally.at_moment[moment];

      // What the kill left.
      std::map<std::string, std::string> left = test::files_in(dir.string());
      int temporaries = 0, backup_temporaries = 0;
      std::vector<std::string> backups;
      bool cut_short = false;
      for (const auto& [name, bytes] : left) {
        temporaries += is_temporary(name, "scores");
        cut_short = cut_short || (is_temporary(name, "scores") && !temporaries_before.count(name));
        backup_temporaries += is_temporary(name, "scores.bak");
        if (is_backup(name)) backups.push_back(name);
        // The archive of every round and its journal beside the twenty slots, stored as they are.
        const bool archive = name == "archive.csv" || name == "archive.csv.journal" ||
                             is_temporary(name, "archive.csv") || is_temporary(name, "archive.csv.journal");
        EXPECT_TRUE(name == "name.fil" || name == "scores" || is_temporary(name, "scores") || is_backup(name) ||
                    is_temporary(name, "scores.bak") || archive)
            << "unexpected file " << name;
      }
      EXPECT_EQ(left["name.fil"], kName);
      // Each store removes what a killed one left, so kills never pile them up.
      EXPECT_LE(temporaries, 1) << "temporary files pile up: " << test::listing(dir.string());
      EXPECT_LE(backup_temporaries, 1) << "temporary backups pile up";
      tally.temporary_left += temporaries;
      tally.backup_temporary_left += backup_temporaries;
      tally.cut_short += cut_short;
      if (held) {
        ++tally.held;
        EXPECT_TRUE(cut_short) << "killed while its store waited before the rename, it left no temporary file: "
                               << test::listing(dir.string());
      }

      std::optional<std::string> now;
      if (left.count("scores")) now = left["scores"];
      // A save an earlier kill cut short between its writes is finished first, as its own write.
      if (now == scores || (scores && now == start_view)) {
        ++tally.unchanged;
      } else if (!scores && now == test::empty_scores()) {
        ++tally.created_empty;
      } else {
        ASSERT_TRUE(now.has_value()) << "scores disappeared";
        // Which of the stores under way wrote it.
        std::optional<std::string> expected = scores ? std::optional(start_view) : std::nullopt;
        int reached = 0;
        for (int b = 0; b < kBatchesPerProcess && reached == 0; ++b) {
          expected = headless_after(expected, batches[b]);
          if (*now == *expected) reached = b + 1;
        }
        ASSERT_NE(reached, 0) << "scores is neither the old file nor one a store wrote, killed " << what << "\nold:\n"
                              << scores.value_or("(none)") << "\nnow:\n"
                              << *now;
        ++(reached == kBatchesPerProcess ? tally.all_stored : tally.part_stored);
      }

      // The backup: never for a sound file; for a damaged one, its exact bytes, there as soon as
      // anything replaced it.
      if (!start.damaged) {
        EXPECT_EQ(backups.size() + backup_temporaries, 0u) << "a backup of a sound file";
      } else {
        for (const std::string& b : backups) EXPECT_EQ(left[b], *start.scores) << b << " is not the damaged file";
        if (now != start.scores) {
          EXPECT_FALSE(backups.empty()) << "replaced without a backup";
        }
        tally.backups_seen += !backups.empty();
      }
      scores = now;

      // Every round: the archive reads whole, and holds each round that "scores" ever held, also
      // those the batches since pushed out of the twenty.
      {
        Files files(dir.string());
        RecordFiles record(files);
        const Slots twenty = record.load();
        EXPECT_TRUE(record.archive_load().bad_lines.empty()) << "a torn archive:\n" << left["archive.csv"];
        // One truth: what the files make together is the record before the process or after one
        // of its stores, whichever file the kill stopped the store at.
        const std::string view = ScoresFile::text_of(twenty);
        bool known = view == start_view || (!scores && view == ScoresFile::text_of(empty_slots()));
        std::optional<std::string> after = scores ? std::optional(start_view) : std::nullopt;
        for (int b = 0; b < kBatchesPerProcess && !known; ++b) {
          after = headless_after(after, batches[b]);
          known = ScoresFile::text_of(history_of_text(*after)) == view;
        }
        EXPECT_TRUE(known) << "the record loads as no state a store left, killed " << what << ":\n"
                           << view << "\nbefore the process:\n"
                           << start_view << "\non disk:\n"
                           << now.value_or("(none)") << "\njournal:\n"
                           << left["archive.csv.journal"].size();
        EXPECT_EQ(ever.missing(twenty, record.archive()), "") << "rounds the twenty slots held, gone from the archive";
      }
    }
    std::cout << start.name << ": " << tally.kills - was.kills << " kills, unchanged "
              << tally.unchanged - was.unchanged << ", stored "
              << tally.part_stored + tally.all_stored - was.part_stored - was.all_stored << ", inside a store "
              << tally.cut_short - was.cut_short << " (held before the rename " << tally.held - was.held << ")"
              << std::endl;
    // Some of this start's kills landed inside a store, or the test no longer tests what a kill there
    // leaves. Of its 80 processes three in four kill at a store, one in four of those is held before
    // the rename: about 15 a start, none with a chance below 1e-7 for a seed (none with the default
    // seed), and each held kill lands inside by events, not by how fast the machine is.
    EXPECT_GE(tally.cut_short - was.cut_short, 1) << "no kill landed inside a store";
    // Whatever the kills left, the program starts on it and lists its rounds as the headless
    // program does from the same file.
    if (HasFailure()) break;
    // As the record loads: a save the last kill cut short between its writes is finished.
    Program p;
    if (scores) {
      Files files(dir.string());
      RecordFiles record(files);
      p.with_scores(ScoresFile::text_of(record.load()));
    }
    p.keys("<F6>");
    VtermSession s({VELK_BINARY}, test::on_terminal(dir.string()));
    ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
    s.send(test::tty_keys("<F6>", test::Term::kXterm));
    EXPECT_TRUE(s.wait_until([&] { return s.rows() == p.rows(); })) << s.text() << "\nheadless:\n" << p.text();
    s.send(test::tty_keys("<AltQ>", test::Term::kXterm));
    auto exit = s.wait_exit();
    ASSERT_TRUE(exit.has_value());
    EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  }

  // Kills at every moment of a store: each is one in four of the kills at a store, some 90 of the 480.
  for (StoreWatch::Moment m : StoreWatch::kMoments) EXPECT_GE(tally.at_moment[m], 1) << "no kill " << said(m);
  const auto seconds = std::chrono::duration<double>(Clock::now() - began).count();
  std::cout << "kills: " << tally.kills << " in " << seconds << " s (";
  for (const auto& [what, n] : tally.when) std::cout << what << " " << n << ", ";
  std::cout << ")\n"
            << "kills inside a store (a temporary file of its own left): " << tally.cut_short << ", of them "
            << tally.held << " held before the rename\n"
            << "scores after the kill: unchanged " << tally.unchanged << ", some of the process's batches stored "
            << tally.part_stored << ", all of them stored " << tally.all_stored << ", the first run's empty file "
            << tally.created_empty << (HasFailure() ? "; SEE THE FAILURES ABOVE" : "; never anything else") << "\n"
            << "present after the kill: a temporary scores " << tally.temporary_left << " times, a temporary backup "
            << tally.backup_temporary_left << " times; a backup of the damaged file " << tally.backups_seen << " times"
            << std::endl;
  RecordProperty("seed", static_cast<int>(the_seed));
  RecordProperty("kills", tally.kills);
  RecordProperty("unchanged", tally.unchanged);
  RecordProperty("part_stored", tally.part_stored);
  RecordProperty("all_stored", tally.all_stored);
  RecordProperty("temporary_left", tally.temporary_left);
  RecordProperty("cut_short", tally.cut_short);
  RecordProperty("held", tally.held);
}

// The first run makes "scores" as an empty history before the menu; killed then, it leaves no
// file or the whole empty one, and the next run finishes the job.
TEST(KillTest, AFirstRunKilledWhileMakingItsFileLeavesNoneOrTheWholeEmptyHistory) {
  const unsigned the_seed = seed() + 1;
  std::cout << "first-run kills seed " << the_seed << std::endl;
  std::mt19937 rng(the_seed);
  int none = 0, whole = 0, temporary_left = 0;
  // One folder and one watch for all the runs, emptied between them.
  TempDir d;
  const fs::path dir = d.path();
  StoreWatch watch(dir.string());
  ASSERT_TRUE(watch.ok()) << "inotify is not available";
  for (int run = 0; run < kFirstRuns && !HasFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write_file(dir / "name.fil", kName);
    const bool at_the_store = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
    const auto moment = StoreWatch::kMoments[std::uniform_int_distribution<int>(0, 3)(rng)];
    const microseconds delay = spread(rng, at_the_store ? microseconds(3000) : microseconds(20000));
    watch.restart();
    {
      VtermSession s({VELK_BINARY}, test::on_terminal(dir.string()));
      if (at_the_store) {
        ASSERT_TRUE(watch.wait(s, moment, 1)) << s.text();
      }
      pump_until(s, Clock::now() + delay);
      s.signal(SIGKILL);
      siginfo_t info{};
      ::waitid(P_PID, static_cast<id_t>(s.pid()), &info, WEXITED | WNOWAIT);
      auto exit = s.wait_exit();
      ASSERT_TRUE(exit.has_value());
      EXPECT_TRUE(!exit->exited && exit->signal == SIGKILL) << "not ended by the kill: " << test::describe(*exit);
    }
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      const bool journal = name == "archive.csv.journal" || is_temporary(name, "archive.csv.journal");
      EXPECT_TRUE(name == "name.fil" || name == "scores" || is_temporary(name, "scores") || journal)
          << "unexpected file " << name;
      temporary_left += is_temporary(name, "scores");
    }
    auto scores = read_file(dir / "scores");
    if (scores) {
      EXPECT_EQ(*scores, test::empty_scores());
      ++whole;
    } else {
      ++none;
    }

    VtermSession again({VELK_BINARY}, test::on_terminal(dir.string()));
    ASSERT_TRUE(again.wait_for_row(7, "M  E  N  U")) << again.text();
    again.send("\033q");
    ASSERT_TRUE(again.wait_exit().has_value());
    EXPECT_EQ(read_file(dir / "scores"), test::empty_scores());
    EXPECT_EQ(read_file(dir / "name.fil"), kName);
    if (!scores) {
      // The next run's store cleared what the killed one left.
      for (const auto& e : fs::directory_iterator(dir))
        EXPECT_FALSE(is_temporary(e.path().filename().string(), "scores")) << e.path();
    }
  }
  std::cout << "first-run kills: " << kFirstRuns << "; no scores yet " << none << ", the whole empty history " << whole
            << ", a temporary scores left " << temporary_left << " times; every next run made the file" << std::endl;
  RecordProperty("kills", kFirstRuns);
}

}  // namespace
}  // namespace velk
