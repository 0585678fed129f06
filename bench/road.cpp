// The programs on the pseudo-terminal: the roads they are driven along, and the runs.

#include "road.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace bench {

namespace fs = std::filesystem;

namespace {

// The bytes xterm sends for these keys; Alt-Q is ESC followed by q.
const char* const kF1 = "\033OP";
const char* const kF2 = "\033OQ";
const char* const kF6 = "\033[17~";
const char* const kF7 = "\033[18~";
const char* const kAltQ = "\033q";

// A word typed one key at a time, each echoed before the next, then Enter.
void type(std::vector<Step>& steps, const std::string& word, const std::string& enter_label) {
  // "87" gives three steps: '8', '7' and Enter. Each has its own picture to reach, so the next key
  // waits for the echo of the last.
  for (char c : word) steps.push_back({"one character typed: its echo", std::string(1, c)});
  steps.push_back({enter_label, "\r"});
}

}  // namespace

// The order is fixed, as each key acts on the screen the one before it left. Of the thirty steps,
// twenty are typed characters under one label, three are Enters under another, and seven have
// labels of their own.
Road velk_road(const std::string& binary) {
  Road road{"velk", {binary}, {}, kAltQ, true};
  auto& s = road.steps;
  s.push_back({"menu, F2: the entry fields", kF2});
  type(s, "11/25/96", "Enter: the next field");
  type(s, "87", "Enter: the next field");
  type(s, "71.3", "Enter: the next field");
  type(s, "128", "four fields typed, Enter: the review");
  s.push_back({"review, F1: the record-another box", kF1});
  s.push_back({"F2: the scores list (stored first)", kF2});
  s.push_back({"F6: the handicap information", kF6});
  s.push_back({"F7: the slope prompt", kF7});
  type(s, "125", "slope typed, Enter: the card");
  return road;
}

const char* const kFloorCell = "floor: a key, one cell toggled";
const char* const kFloorWhole = "floor: a key, every cell changed";

Road floor_road(const std::string& binary) {
  Road road{"floor", {binary}, {}, "q", false};
  // The one-cell steps must come first: main_() takes the first label group as the floor for a key
  // and the second as the whole-screen figure.
  for (int k = 0; k < 8; ++k) road.steps.push_back({kFloorCell, "x"});
  for (int k = 0; k < 4; ++k) road.steps.push_back({kFloorWhole, "f"});
  return road;
}

Road limit_road(const std::string& binary) {
  Road road{"limit", {binary}, {}, "q", false};
  for (int k = 0; k < 8; ++k) road.steps.push_back({"limit: a key, one cell toggled", "x"});
  return road;
}

namespace {

// Serves twice: as the scores file in a filled Home and as the bytes store_ms() writes. A change
// here alters both velk's screens and the storing cost.
const char* const kTwentyRounds =
    "1996 11 20 88  71.3  128 14.74\n1996 11  3 92  72.0  113 20.00\n1996 10 17 85  70.5  121 13.54\n"
    "1996  9 30 95  73.1  131 18.89\n1996  9 13 90  69.8  118 19.34\n1996  8 27 83  71.0  125 10.85\n"
    "1996  8 10 89  72.4  130 14.52\n1996  7 24 91  70.2  116 20.36\n1996  7  7 86  71.7  122 13.24\n"
    "1996  6 20 94  72.9  134 17.79\n1996  6  3 84  69.5  112 14.63\n1996  5 17 93  71.1  127 19.22\n"
    "1996  4 30 87  70.8  119 15.48\n1996  4 13 96  73.4  136 18.44\n1996  3 27 82  70.0  115 11.79\n"
    "1996  3 10 90  72.2  124 16.68\n1996  2 21 88  71.5  120 15.54\n1996  2  4 92  70.6  129 18.83\n"
    "1996  1 18 85  72.7  117 11.88\n1996  1  1 97  73.0  133 20.39\n";

// A working directory of its own for one run, removed however the run ends.
struct Home {
  std::string path;
  Home(const std::string& base, bool fill) : path(base + "/velk-bench-XXXXXX") {
    // mkdtemp() replaces the X's in place, so from here on `path` is the real directory.
    if (!::mkdtemp(path.data())) throw std::runtime_error("cannot make a directory under " + base);
    if (fill) {
      std::ofstream(path + "/name.fil") << "Pat Golfer\n";
      std::ofstream(path + "/scores") << kTwentyRounds;
    }
  }
  ~Home() {
    std::error_code ignored;
    // The error_code form reports a failure instead of throwing, which matters when the destructor
    // runs while fail()'s exception unwinds.
    fs::remove_all(path, ignored);
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;
};

// The same small environment for both programs.
std::vector<std::string> environment(const std::string& home, const std::string& term) {
  // spawn() passes exactly this list on, so nothing of the caller's environment reaches the
  // program. The UTF-8 locale matches the emulator, which is set to decode UTF-8.
  return {"TERM=" + term, "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + home};
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kPatienceMs = 10000;

[[noreturn]] void fail(const std::string& what, const PtyScreen& t, const Picture* want) {
  std::string msg = what + "\n--- on the terminal:\n" + t.picture().text();
  if (want) msg += "--- wanted:\n" + want->text();
  throw std::runtime_error(msg);
}

// Needs aim() first, since reached() speaks of the latest target. The 100 ms wait does not coarsen
// the result: pump() wakes when bytes come, and check() stamps the time.
void reach(PtyScreen& t, const Picture& want, const std::string& what) {
  auto end = Clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!t.reached()) {
    if (!t.pump(100) || Clock::now() > end) fail(what + ": the screen never came", t, &want);
  }
}

// Lets the program write all it has for this change before the next key.
constexpr int kQuietMs = 5;

}  // namespace

Course survey(const Road& road, const std::string& base, bool dump, int quiet_ms) {
  Course course;
  Home home(base, road.fresh_home);
  PtyScreen t;
  t.spawn(road.argv, environment(home.path, road.term), home.path);
  // The first screen gets 200 ms more, because the program must load before it writes anything:
  // with the default of 300 that is 500 ms of quiet.
  t.settle(quiet_ms + 200);
  course.start = t.picture();
  course.start_bytes = t.received();
  if (dump) std::printf("=== %s: start\n%s", road.name.c_str(), course.start.text().c_str());
  for (const Step& s : road.steps) {
    t.send(s.keys);
    t.settle(quiet_ms);
    // A step without effect cannot be timed: in drive() its picture would already be there at
    // aim(), before the key is sent.
    if (t.picture() == (course.after.empty() ? course.start : course.after.back()))
      fail(road.name + ": nothing changed after \"" + s.label + "\"", t, nullptr);
    course.after.push_back(t.picture());
    if (dump) std::printf("=== %s: %s\n%s", road.name.c_str(), s.label.c_str(), t.picture().text().c_str());
  }
  t.send(road.quit);
  if (t.wait_exit(kPatienceMs) != 0) fail(road.name + ": did not quit cleanly", t, nullptr);
  return course;
}

Run drive(const Road& road, const Course& course, const std::string& base) {
  Run run;
  Home home(base, road.fresh_home);
  {
    PtyScreen t;
    // Set before the fork, so that the first byte is noted and the comparison of all cells stays
    // out of the timed stretch. The steps below keep the same order: aim, clock, send.
    t.aim(course.start);
    t.spawn(road.argv, environment(home.path, road.term), home.path);
    auto t0 = t.forked_at();
    reach(t, course.start, road.name + " start");
    run.start_ms = ms(t.reached_at() - t0);
    run.start_first_ms = ms(t.first_at() - t0);
    // Bytes that trail the finished picture are counted here and not charged to the next key. They
    // do not change the time, already stamped.
    t.settle(kQuietMs);
    run.start_bytes = t.bytes();
    run.start_reads = t.reads();
    for (std::size_t k = 0; k < road.steps.size(); ++k) {
      t.aim(course.after[k]);
      std::size_t before = t.bytes(), reads = t.reads();
      auto t1 = Clock::now();
      t.send(road.steps[k].keys);
      reach(t, course.after[k], road.name + " \"" + road.steps[k].label + "\"");
      run.step_ms.push_back(ms(t.reached_at() - t1));
      run.step_first_ms.push_back(ms(t.first_at() - t1));
      t.settle(kQuietMs);
      run.step_bytes.push_back(t.bytes() - before);
      run.step_reads.push_back(t.reads() - reads);
    }
    // Read before the quit key, while the child still has memory to report.
    run.peak_kb = t.peak_rss_kb();
    t.send(road.quit);
    if (t.wait_exit(kPatienceMs) != 0) fail(road.name + ": did not quit cleanly", t, nullptr);
  }
  return run;
}

// What storing the scores costs on this disk by itself: the file written beside its place and
// synced, renamed over it, and the directory synced.
double store_ms(const std::string& base) {
  // Made before the clock starts and removed after the result is worked out, so neither is part of
  // the figure.
  Home home(base, false);
  const std::string& dir = home.path;
  std::string tmp = dir + "/scores.tmp", target = dir + "/scores";
  std::string bytes(kTwentyRounds);
  auto t0 = Clock::now();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // A short write counts as a failure too, since a partly written file would make the cost look
  // too small.
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
    throw std::runtime_error("cannot write a file in " + dir);
  ::close(fd);
  if (::rename(tmp.c_str(), target.c_str()) != 0) throw std::runtime_error("cannot rename in " + dir);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Syncing the directory makes the rename itself lasting. If it cannot be opened, the time is
  // returned without this part.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return ms(Clock::now() - t0);
}

}  // namespace bench
