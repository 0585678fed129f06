// The deep run's race and kill tests: windows and commands storing in one folder at once, and
// kills at random moments of every kind of save, with the program's flushes, renames and
// removals slowed so that the kills land between its writes. Whatever happens, every round
// reported saved is in the history exactly once, and no round is there twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/text.h"
#include "support/tty_keys.h"
#include "support/vterm_session.h"

extern char** environ;

namespace velk {
namespace {

using Clock = std::chrono::steady_clock;
using test::TempDir;
using test::type;
using test::VtermSession;

// A round as the history names it: its date, holes, score, rating and slope.
using Key = std::string;
using Keys = std::map<Key, int>;

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

struct Day {
  int year, month, day;
  std::string iso() const { return std::to_string(year) + "-" + two(month) + "-" + two(day); }
  // As the date field takes it, MM/DD/YY.
  std::string typed() const { return std::to_string(month) + "/" + std::to_string(day) + "/" + two(year % 100); }
};

// The `n`th day from `year`'s first (28 a month, so every one is a day of the calendar).
Day nth_day(int year, int n) { return {year + n / 336, 1 + n / 28 % 12, 1 + n % 28}; }

Key key_of(const Day& d, int holes, int score, const std::string& rating, int slope) {
  return d.iso() + "," + std::to_string(holes) + "," + std::to_string(score) + "," + rating + "," +
         std::to_string(slope);
}

// A command of the program run to its end.
struct Ran {
  int status = -1;
  std::string out, err;
};

Ran run_velk(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<std::string> all_args{VELK_BINARY};
  all_args.insert(all_args.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (const std::string& a : all_args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);
  vars.insert(vars.end(), env.begin(), env.end());
  for (const std::string& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, VELK_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  Ran r;
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    return r;
  }
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  for (int open = 2; open > 0;) {
    ::poll(fds, 2, -1);
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        (k == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[k].fd);
        fds[k].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// The history as the program gives it: each round by its key, as often as it is there.
Keys history_keys(const std::string& dir) {
  const Ran h = run_velk({"-C", dir, "history", "--csv"});
  EXPECT_EQ(h.status, 0) << h.err;
  Keys keys;
  std::istringstream in(h.out);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::size_t at = 0;
    for (int fields = 0; fields < 5 && at != std::string::npos; ++fields) at = line.find(',', at + 1);
    ++keys[line.substr(0, at)];
  }
  return keys;
}

// A process of the test's own that runs a loop of commands and says, a line each, what each
// round's command reported: "saved KEY", or "failed KEY WHY".
class Loop {
 public:
  explicit Loop(const std::function<void(int up)>& body) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(p[0]);
      body(p[1]);
      ::_exit(0);
    }
    ::close(p[1]);
    fd_ = p[0];
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;
  ~Loop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  // The lines said since the last call; `ended` once the loop is over.
  std::vector<std::string> lines(bool& ended) {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        pending_.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0) ended = true;
      break;
    }
    std::vector<std::string> out;
    for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
      out.push_back(pending_.substr(0, nl));
      pending_.erase(0, nl + 1);
    }
    return out;
  }
  void wait() {
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string pending_;
};

void say(int fd, const std::string& line) {
  const std::string l = line + "\n";
  [[maybe_unused]] const ssize_t n = ::write(fd, l.data(), l.size());
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

int race_seconds() {
  const char* s = std::getenv("VELK_RACE_SECONDS");
  return s && *s ? std::atoi(s) : 60;
}

std::unique_ptr<VtermSession> window(const std::string& dir, const std::vector<std::string>& env = {}) {
  VtermSession::Options o = test::on_terminal(dir);
  o.set_env.insert(o.set_env.end(), env.begin(), env.end());
  return std::make_unique<VtermSession>(std::vector<std::string>{VELK_BINARY}, o);
}

bool row_has(const VtermSession& w, int row, const std::string& text) {
  return w.row(row).find(text) != std::string::npos;
}

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The round of a change's panel (row 2 of the chosen round): its day, score, rating and slope.
struct Shown {
  Day day{};
  int score = 0;
  std::string rating;
  int slope = 0;
};
std::optional<Shown> round_on_panel(const std::string& row) {
  char month[4] = {};
  int number = 0, d = 0, y = 0, score = 0, slope = 0;
  char rating[8] = {};
  // "║     1     JUN-15-1996      85         72.0            113         13.00     ║", in UTF-8.
  const std::size_t from = row.find_first_of("0123456789");
  if (from == std::string::npos) return std::nullopt;
  if (std::sscanf(row.c_str() + from, "%d %3s-%d-%d %d %7s %d", &number, month, &d, &y, &score, rating, &slope) != 7)
    return std::nullopt;
  for (int m = 0; m < 12; ++m)
    if (std::string(month) == kMonths[m]) return Shown{{y, m + 1, d}, score, rating, slope};
  return std::nullopt;
}

// Every round of `expected` is there exactly once, and nothing is there that was never saved:
// a line for each difference.
std::string differences(const Keys& expected, const Keys& found, const Keys& may_be = {}) {
  std::string t;
  for (const auto& [k, n] : expected)
    if (found.count(k) ? found.at(k) != n : n != 0)
      t += k + ": expected " + std::to_string(n) + ", found " + std::to_string(found.count(k) ? found.at(k) : 0) + "\n";
  for (const auto& [k, n] : found) {
    const int allowed = (expected.count(k) ? expected.at(k) : 0) + (may_be.count(k) ? may_be.at(k) : 0);
    if (n > allowed && !expected.count(k)) t += k + ": found " + std::to_string(n) + ", never reported saved\n";
    if (n > 1) t += k + ": found " + std::to_string(n) + " times\n";
  }
  return t;
}

// Rounds of the add and import loops, each told apart from every other by its slope (which
// loop) and its day (which round of the loop).
struct LoopKind {
  const char* what;
  int slope;
  std::function<std::vector<std::string>(int n, std::vector<Key>& keys, const std::string& dir)> args;
};

const LoopKind kLoops[] = {
    {"eighteen holes", 113,
     [](int n, std::vector<Key>& keys, const std::string& dir) {
       const Day d = nth_day(2015, n);
       keys.push_back(key_of(d, 18, 80 + n % 30, "71.3", 113));
       return std::vector<std::string>{"-C", dir, "add", d.iso(), std::to_string(80 + n % 30), "71.3", "113"};
     }},
    {"nine holes", 114,
     [](int n, std::vector<Key>& keys, const std::string& dir) {
       const Day d = nth_day(2015, n);
       keys.push_back(key_of(d, 9, 40 + n % 10, "35.5", 114));
       return std::vector<std::string>{"-C",   dir,   "add",      d.iso(), std::to_string(40 + n % 10),
                                       "35.5", "114", "--holes=9"};
     }},
    {"older than the twentieth", 115,
     [](int n, std::vector<Key>& keys, const std::string& dir) {
       const Day d = nth_day(1975, n);
       keys.push_back(key_of(d, 18, 90 + n % 20, "70.1", 115));
       return std::vector<std::string>{"-C", dir, "add", d.iso(), std::to_string(90 + n % 20), "70.1", "115"};
     }},
    {"an import of two rows", 116,
     [](int n, std::vector<Key>& keys, const std::string& dir) {
       const Day d = nth_day(2012, n);
       keys.push_back(key_of(d, 18, 85, "72.0", 116));
       keys.push_back(key_of(d, 9, 43, "36.0", 116));
       const std::string file = dir + "/../import-" + std::to_string(n) + ".csv";
       test::write_file(
           file, "date,holes,score,rating,slope\n" + d.iso() + ",18,85,72.0,116\n" + d.iso() + ",9,43,36.0,116\n");
       return std::vector<std::string>{"-C", dir, "import", file};
     }},
};

// What a loop's process does: its kind of command, again and again until `until`.
std::function<void(int)> loop_body(const LoopKind& kind, const std::string& dir, Clock::time_point until) {
  return [&kind, dir, until](int up) {
    for (int n = 0; Clock::now() < until; ++n) {
      std::vector<Key> keys;
      const Ran r = run_velk(kind.args(n, keys, dir));
      for (const Key& k : keys) say(up, (r.status == 0 ? "saved " : "failed ") + k + " " + first_line(r.err));
    }
  };
}

// A window driven through one save after another, typed ahead as a golfer would: a batch of new
// rounds (F2), or a change of the newest round (F4).
class Window {
 public:
  enum class Does { kBatches, kChanges };
  Window(const std::string& dir, Does does, int slope) : w_(window(dir)), does_(does), slope_(slope) {}

  // One step: looks at the screen and types what comes next. Keys and what became of saves are
  // counted; `saved` gets the rounds saved and `changed` each change saved (from, to).
  void step(Keys& saved, std::vector<std::pair<Key, Key>>& changed) {
    w_->pump();
    VtermSession& w = *w_;
    switch (state_) {
      case State::kStarting:
      case State::kToMenu:
        if (row_has(w, 7, "M  E  N  U")) state_ = State::kAtMenu;
        return;
      case State::kAtMenu:
        ++n_;
        if (does_ == Does::kBatches) {
          const Day d = nth_day(2005, n_);
          pending_ = {key_of(d, 18, 70 + n_ % 40, "70.0", slope_)};
          type(w, "<F2>" + d.typed() + " " + std::to_string(70 + n_ % 40) + " 70.0 " + std::to_string(slope_) +
                      "\n<F1><F2>");
          state_ = State::kSaving;
        } else {
          type(w, "<F4>");
          state_ = State::kChoosing;
        }
        return;
      case State::kChoosing:
        if (w.text().find("NO SCORES TO CHANGE") != std::string::npos) {
          type(w, "<F3>");
          state_ = State::kToMenu;
        } else if (w.text().find("TO CHANGE, or") != std::string::npos) {
          type(w, "1\n");
          state_ = State::kChosen;
        }
        return;
      case State::kChosen: {
        if (!row_has(w, 4, "THIS IS THE ROUND THAT WILL BE CHANGED.")) return;
        const auto shown = round_on_panel(w.row(2));
        if (!shown) return;
        from_ = key_of(shown->day, 18, shown->score, shown->rating, shown->slope);
        pending_ = {key_of(shown->day, 18, 500 + n_ % 400, shown->rating, slope_)};
        type(w, "<F4>" + shown->day.typed() + " " + std::to_string(500 + n_ % 400) + " " + shown->rating + " " +
                    std::to_string(slope_) + "\n<F1>");
        state_ = State::kSaving;
        return;
      }
      case State::kSaving:
        if (row_has(w, 0, "Most Recent Scores") && w.text().find("DISP.HANDICAP INDEX") != std::string::npos) {
          ++saves_;
          if (does_ == Does::kBatches)
            for (const Key& k : pending_) ++saved[k];
          else
            changed.emplace_back(from_, pending_[0]);
          type(w, "<F3>");
          state_ = State::kToMenu;
        } else if (row_has(w, 1, "THE SCORES WERE NOT SAVED:")) {
          ++saves_;
          ++refused_;
          type(w, "<F3>");
          state_ = State::kToMenu;
        } else if (row_has(w, 1, "COULD NOT BE SAVED") || row_has(w, 1, "BUT NOT IN \"scores\"")) {
          ++failed_;
          failure_ = w.row(2);
          type(w, "<F1>");
          state_ = State::kRetrying;
        }
        return;
      case State::kRetrying:
        if (!row_has(w, 1, "COULD NOT BE SAVED") && !row_has(w, 1, "BUT NOT IN \"scores\"")) state_ = State::kSaving;
        return;
    }
  }
  bool at_menu() const { return state_ == State::kAtMenu; }
  void quit() {
    type(*w_, "<AltQ>");
    w_->wait_exit();
  }
  int saves() const { return saves_; }
  int refused() const { return refused_; }
  int failed() const { return failed_; }
  const std::string& failure() const { return failure_; }
  std::string screen() const { return w_->text(); }

 private:
  enum class State { kStarting, kAtMenu, kChoosing, kChosen, kSaving, kRetrying, kToMenu };
  std::unique_ptr<VtermSession> w_;
  Does does_;
  int slope_;
  State state_ = State::kStarting;
  int n_ = 0, saves_ = 0, refused_ = 0, failed_ = 0;
  std::vector<Key> pending_;
  Key from_;
  std::string failure_;
};

// Two windows, one saving batches and one changing rounds, three add loops (eighteen holes, nine
// holes, older than the twentieth) and an import loop, all in one folder for a minute.
TEST(Race, WindowsAndCommandsStoringAtOnceKeepEveryRoundReportedSavedExactlyOnce) {
  TempDir home;
  const std::string dir = home.path() + "/record";
  std::filesystem::create_directory(dir);
  test::write_file(dir + "/name.fil", "Pat Golfer\n");
  ASSERT_EQ(run_velk({"-C", dir, "add", "2024-01-01", "88", "71.3", "120"}).status, 0);
  Keys saved{{"2024-01-01,18,88,71.3,120", 1}};
  std::vector<std::pair<Key, Key>> changed;

  const auto until = Clock::now() + std::chrono::seconds(race_seconds());
  std::vector<std::unique_ptr<Loop>> loops;
  for (const LoopKind& kind : kLoops) loops.push_back(std::make_unique<Loop>(loop_body(kind, dir, until)));
  Window batches(dir, Window::Does::kBatches, 111), changes(dir, Window::Does::kChanges, 112);
  std::map<std::string, int> failed_commands;
  int reported = 0;
  for (bool all_ended = false; !all_ended || !batches.at_menu() || !changes.at_menu();) {
    if (Clock::now() < until) {
      batches.step(saved, changed);
      changes.step(saved, changed);
    } else {
      if (!batches.at_menu()) batches.step(saved, changed);
      if (!changes.at_menu()) changes.step(saved, changed);
    }
    all_ended = true;
    for (auto& loop : loops) {
      bool ended = false;
      for (const std::string& l : loop->lines(ended)) {
        ++reported;
        if (l.rfind("saved ", 0) == 0) {
          const std::string rest = l.substr(6);
          ++saved[rest.substr(0, rest.find(' '))];
        } else {
          ++failed_commands[l.substr(l.find(' ', 7) + 1)];
        }
      }
      all_ended = all_ended && ended;
    }
    ::poll(nullptr, 0, 1);
  }
  for (auto& loop : loops) loop->wait();
  batches.quit();
  changes.quit();

  Keys expected = saved;
  for (const auto& [from, to] : changed) {
    EXPECT_GT(expected[from], 0) << "a change of a round never reported saved: " << from;
    --expected[from];
    ++expected[to];
  }
  EXPECT_EQ(differences(expected, history_keys(dir)), "");
  for (const auto& [why, n] : failed_commands) ADD_FAILURE() << n << " commands failed: " << why;
  const int window_saves = batches.saves() + changes.saves();
  EXPECT_GT(window_saves, 20) << batches.screen() << changes.screen();
  EXPECT_LT(10 * (batches.refused() + changes.refused() + batches.failed() + changes.failed()), window_saves)
      << "refused " << batches.refused() + changes.refused() << ", failed " << batches.failed() + changes.failed()
      << ": " << batches.failure() << changes.failure();
  std::cout << "[ race ] " << race_seconds() << " s: " << reported << " rounds from commands, " << batches.saves()
            << " batches and " << changes.saves() << " changes saved by windows (" << changes.refused() << " refused, "
            << batches.failed() + changes.failed() << " tried again), " << changed.size()
            << " changes; the history holds every round reported saved once" << std::endl;
}

// Watches a folder for the first file a save makes: the journal's temporary file.
class SaveWatch {
 public:
  explicit SaveWatch(const std::string& dir) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE);
  }
  ~SaveWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  void restart() { begun(); }
  bool begun() {
    alignas(inotify_event) char buf[4096];
    bool seen = false;
    for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->len && std::string(e->name).rfind("archive.csv.journal.tmp.", 0) == 0) seen = true;
        p += sizeof(inotify_event) + e->len;
      }
    return seen;
  }

 private:
  int fd_ = -1;
};

// Kills by SIGKILL, SIGTERM and SIGHUP at random moments of every kind of save, the program's
// file operations slowed: every round reported saved stays exactly once, and a save cut short
// leaves all its rounds or none, never one twice.
TEST(Race, KillsAtRandomMomentsOfEverySaveLeaveEveryReportedRoundOnce) {
  const unsigned seed = [] {
    const char* s = std::getenv("VELK_KILL_SEED");
    return s && *s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : 2027u;
  }();
  std::cout << "kill seed " << seed << " (VELK_KILL_SEED replays it)" << std::endl;
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  TempDir home;
  const std::string dir = home.path() + "/record";
  std::filesystem::create_directory(dir);
  test::write_file(dir + "/name.fil", "Pat Golfer\n");
  const std::vector<std::string> slow = {"LD_PRELOAD=" VELK_SLOW_IO, "VELK_SLOW_IO_MAX_US=4000"};
  const int signals[] = {SIGKILL, SIGTERM, SIGHUP};
  SaveWatch watch(dir);
  Keys expected;
  std::map<std::string, int> kinds;
  int landed = 0, cut_short_kept = 0, cut_short_gone = 0;
  const auto until = Clock::now() + std::chrono::seconds(race_seconds());
  for (int n = 0; Clock::now() < until && !HasFailure(); ++n) {
    const int kind = pick(0, 9);
    const int sig = signals[pick(0, 2)];
    const auto delay = std::chrono::microseconds(pick(0, 12000));
    Keys may_be;                              // the rounds of the save being killed: there at most once
    std::vector<std::pair<Key, Key>> either;  // a change killed: one of the two, once
    bool erase = false, erased = false;
    watch.restart();
    std::string what;
    if (kind <= 4) {
      // A command: an add of each kind, or an import.
      const LoopKind& loop = kLoops[static_cast<std::size_t>(kind % 4)];
      what = loop.what;
      std::vector<Key> keys;
      std::vector<std::string> args = loop.args(n, keys, dir);
      std::vector<std::string> env = slow;
      pid_t pid = ::fork();
      if (pid == 0) {
        std::vector<std::string> all{VELK_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) ::putenv(e.data());
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(VELK_BINARY, argv.data());
        ::_exit(127);
      }
      const auto give_up = Clock::now() + std::chrono::seconds(20);
      int status = 0;
      bool ended = false;
      while (!watch.begun() && Clock::now() < give_up)
        if (::waitpid(pid, &status, WNOHANG) == pid) {
          ended = true;
          break;
        }
      if (!ended) {
        ++landed;
        const auto at = Clock::now() + delay;
        while (Clock::now() < at && ::waitpid(pid, &status, WNOHANG) != pid) {
        }
        ::kill(pid, sig);
        ::waitpid(pid, &status, 0);
      }
      const bool reported = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      for (const Key& k : keys) ++(reported ? expected : may_be)[k];
    } else {
      // A window: a batch, a change of the newest round, or now and then an erase.
      auto w = window(dir, slow);
      ASSERT_TRUE(w->wait_for_row(7, "M  E  N  U")) << w->text();
      const Day d = nth_day(2000, n);
      const Key typed = key_of(d, 18, 77, "70.0", 117);
      if (kind <= 7) {
        what = "a window's batch";
        type(*w, "<F2>" + d.typed() + " 77 70.0 117\n<F1><F2>");
      } else if (kind == 8) {
        what = "a window's change";
        type(*w, "<F4>");
        ASSERT_TRUE(w->wait_for_text("TO CHANGE, or")) << w->text();
        if (w->text().find("NO SCORES TO CHANGE") != std::string::npos) {
          w->signal(SIGKILL);
          w->wait_exit();
          continue;
        }
        type(*w, "1\n");
        ASSERT_TRUE(w->wait_for_row(4, "THIS IS THE ROUND THAT WILL BE CHANGED.")) << w->text();
        const auto shown = round_on_panel(w->row(2));
        ASSERT_TRUE(shown.has_value()) << w->row(2);
        const Key from = key_of(shown->day, 18, shown->score, shown->rating, shown->slope);
        const Key to = key_of(shown->day, 18, 600 + n % 300, shown->rating, 118);
        type(*w,
             "<F4>" + shown->day.typed() + " " + std::to_string(600 + n % 300) + " " + shown->rating + " 118\n<F1>");
        either.emplace_back(from, to);
      } else {
        what = "a window's erase";
        erase = true;
        type(*w, "<F5><AltF10>");
      }
      ++kinds[what];
      // Until the save begins, or is over already (an erase of nothing writes nothing).
      const auto give_up = Clock::now() + std::chrono::seconds(20);
      bool begun = false;
      while (!(begun = watch.begun()) && Clock::now() < give_up) {
        w->pump(std::chrono::milliseconds(1));
        if (w->text().find("DISP.HANDICAP") != std::string::npos ||
            w->text().find("ALL SCORES HAVE BEEN ERASED") != std::string::npos)
          break;
      }
      landed += begun;
      const auto at = Clock::now() + delay;
      while (Clock::now() < at) w->pump();
      const bool listed = row_has(*w, 0, "Most Recent Scores") && w->text().find("DISP.HANDICAP") != std::string::npos;
      erased = erase && w->text().find("ALL SCORES HAVE BEEN ERASED") != std::string::npos;
      w->signal(sig);
      w->wait_exit();
      if (kind <= 7) ++(listed ? expected : may_be)[typed];
      if (!either.empty() && listed) {
        --expected[either[0].first];
        ++expected[either[0].second];
        either.clear();
      }
    }
    if (!what.empty() && kind <= 4) ++kinds[what];
    Keys found = history_keys(dir);
    if (erase && (erased || found.empty())) {
      expected.clear();
      may_be.clear();
    }
    for (const auto& [from, to] : either) {
      const int f = found.count(from) ? found[from] : 0, t = found.count(to) ? found[to] : 0;
      EXPECT_EQ(f + t, 1) << "a change killed: " << from << " x" << f << ", " << to << " x" << t;
      if (t == 1) {
        --expected[from];
        ++expected[to];
      }
    }
    for (auto it = expected.begin(); it != expected.end();) it = it->second == 0 ? expected.erase(it) : std::next(it);
    ASSERT_EQ(differences(expected, found, may_be), "") << "after killing " << what << " by signal " << sig;
    // What a cut-short save left is now the record's: it stays from here on.
    for (const auto& [k, count] : may_be) {
      ++(found.count(k) ? cut_short_kept : cut_short_gone);
      if (found.count(k)) expected[k] = found[k];
    }
  }
  EXPECT_GT(landed, 20) << "few kills landed inside a save";
  std::cout << "[ kills ] " << landed << " kills inside saves:";
  for (const auto& [what, n] : kinds) std::cout << " " << what << " " << n << ";";
  std::cout << " rounds of the saves killed: " << cut_short_kept << " kept, " << cut_short_gone
            << " gone; every round reported saved kept once" << std::endl;
}

}  // namespace
}  // namespace velk
