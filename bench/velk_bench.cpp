// Drives velk and the floor program through a pseudo-terminal and prints, as medians over
// repeated runs, how fast and how lean each screen reaches the terminal.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty_screen.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// One thing typed and the screen change it makes.
struct Step {
  std::string label;  // steps with the same label are pooled
  std::string keys;
};

struct Road {
  std::string name;
  std::vector<std::string> argv;
  std::vector<Step> steps;
  std::string quit;
  bool fresh_home;  // a new working directory with a name and twenty rounds for every run
  std::string term = "xterm-256color";
};

const char* const kF1 = "\033OP";
const char* const kF2 = "\033OQ";
const char* const kF6 = "\033[17~";
const char* const kF7 = "\033[18~";
const char* const kAltQ = "\033q";

// A word typed one key at a time, each echoed before the next, then Enter.
void type(std::vector<Step>& steps, const std::string& word, const std::string& enter_label) {
  for (char c : word) steps.push_back({"one character typed: its echo", std::string(1, c)});
  steps.push_back({enter_label, "\r"});
}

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
  for (int k = 0; k < 8; ++k) road.steps.push_back({kFloorCell, "x"});
  for (int k = 0; k < 4; ++k) road.steps.push_back({kFloorWhole, "f"});
  return road;
}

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
    if (!::mkdtemp(path.data())) throw std::runtime_error("cannot make a directory under " + base);
    if (fill) {
      std::ofstream(path + "/name.fil") << "Pat Golfer\n";
      std::ofstream(path + "/scores") << kTwentyRounds;
    }
  }
  ~Home() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;
};

// The same small environment for both programs.
std::vector<std::string> environment(const std::string& home, const std::string& term) {
  return {"TERM=" + term, "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + home};
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What one run measured.
struct Run {
  double start_ms = 0;
  double start_first_ms = 0;
  std::size_t start_bytes = 0;
  std::size_t start_reads = 0;
  std::vector<double> step_ms;
  std::vector<double> step_first_ms;  // to the first byte of the answer
  std::vector<std::size_t> step_bytes;
  std::vector<std::size_t> step_reads;
  long peak_kb = 0;
};

// The pictures a run must reach, from a first run that lets every screen settle.
struct Course {
  Picture start;
  std::vector<Picture> after;  // after each step
};

constexpr int kPatienceMs = 10000;

[[noreturn]] void fail(const std::string& what, const PtyScreen& t, const Picture* want) {
  std::string msg = what + "\n--- on the terminal:\n" + t.picture().text();
  if (want) msg += "--- wanted:\n" + want->text();
  throw std::runtime_error(msg);
}

void reach(PtyScreen& t, const Picture& want, const std::string& what) {
  auto end = Clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!t.reached()) {
    if (!t.pump(100) || Clock::now() > end) fail(what + ": the screen never came", t, &want);
  }
}

// Lets the program write all it has for this change before the next key.
constexpr int kQuietMs = 5;

Course survey(const Road& road, const std::string& base, bool dump, int quiet_ms) {
  Course course;
  Home home(base, road.fresh_home);
  PtyScreen t;
  t.spawn(road.argv, environment(home.path, road.term), home.path);
  t.settle(quiet_ms + 200);
  course.start = t.picture();
  if (dump) std::printf("=== %s: start\n%s", road.name.c_str(), course.start.text().c_str());
  for (const Step& s : road.steps) {
    t.send(s.keys);
    t.settle(quiet_ms);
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
    t.aim(course.start);
    t.spawn(road.argv, environment(home.path, road.term), home.path);
    auto t0 = t.forked_at();
    reach(t, course.start, road.name + " start");
    run.start_ms = ms(t.reached_at() - t0);
    run.start_first_ms = ms(t.first_at() - t0);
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
    run.peak_kb = t.peak_rss_kb();
    t.send(road.quit);
    if (t.wait_exit(kPatienceMs) != 0) fail(road.name + ": did not quit cleanly", t, nullptr);
  }
  return run;
}

// What storing the scores costs on this disk by itself: the file written beside its place and
// synced, renamed over it, and the directory synced.
double store_ms(const std::string& base) {
  Home home(base, false);
  const std::string& dir = home.path;
  std::string tmp = dir + "/scores.tmp", target = dir + "/scores";
  std::string bytes(kTwentyRounds);
  auto t0 = Clock::now();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
    throw std::runtime_error("cannot write a file in " + dir);
  ::close(fd);
  if (::rename(tmp.c_str(), target.c_str()) != 0) throw std::runtime_error("cannot rename in " + dir);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return ms(Clock::now() - t0);
}

int utf8_len(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

int cup_len(int r, int c) {  // ESC [ row ; col H
  return 4 + static_cast<int>(std::to_string(r + 1).size() + std::to_string(c + 1).size());
}

constexpr std::size_t kEraseLine = 3;  // ESC [ K

// The bytes that must reach the terminal to turn `from` into `to`: each changed cell's UTF-8,
// a cursor addressing before each run of changed cells on a row unless the cursor already
// stands there, and one for the final cursor unless writing left it there. Where the rest of a
// row turns blank, ESC [ K (with its addressing) counts instead when that is shorter.
std::size_t least_bytes(const Picture& from, const Picture& to) {
  std::size_t n = 0;
  int cr = from.row, cc = from.col;
  for (int r = 0; r < kRows; ++r) {
    int blank_from = kCols;
    while (blank_from > 0 && to.at(r, blank_from - 1) == U' ') --blank_from;
    // The changed runs in columns [c, end), written cell by cell from the cursor at (row, col).
    auto runs = [&](int c, int end, int& row, int& col) {
      std::size_t bytes = 0;
      while (c < end) {
        if (from.at(r, c) == to.at(r, c)) {
          ++c;
          continue;
        }
        if (row != r || col != c) bytes += static_cast<std::size_t>(cup_len(r, c));
        for (; c < end && from.at(r, c) != to.at(r, c); ++c) bytes += static_cast<std::size_t>(utf8_len(to.at(r, c)));
        row = r;
        col = c < kCols ? c : -1;  // after the last column the cursor's place is the terminal's own
      }
      return bytes;
    };
    // Up to the blank tail cell by cell; the tail either way, whichever is shorter.
    int row = cr, col = cc;
    std::size_t head = runs(0, blank_from, row, col);
    int first = blank_from;
    while (first < kCols && from.at(r, first) == to.at(r, first)) ++first;
    if (first == kCols) {
      n += head;
      cr = row;
      cc = col;
      continue;
    }
    int wr = row, wc = col;
    std::size_t written = runs(first, kCols, wr, wc);
    std::size_t erased = kEraseLine + (row != r || col != first ? static_cast<std::size_t>(cup_len(r, first)) : 0);
    if (erased < written) {
      n += head + erased;
      cr = r;
      cc = first;
    } else {
      n += head + written;
      cr = wr;
      cc = wc;
    }
  }
  if (cr != to.row || cc != to.col) n += static_cast<std::size_t>(cup_len(to.row, to.col));
  return n;
}

template <typename T>
double median(std::vector<T> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t m = v.size() / 2;
  return v.size() % 2 ? static_cast<double>(v[m]) : (static_cast<double>(v[m - 1]) + static_cast<double>(v[m])) / 2;
}

// Labels in the order they first appear, each with the steps' indices.
std::vector<std::pair<std::string, std::vector<std::size_t>>> groups(const Road& road) {
  std::vector<std::pair<std::string, std::vector<std::size_t>>> out;
  for (std::size_t k = 0; k < road.steps.size(); ++k) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& g) { return g.first == road.steps[k].label; });
    if (it == out.end()) {
      out.push_back({road.steps[k].label, {}});
      it = out.end() - 1;
    }
    it->second.push_back(k);
  }
  return out;
}

// The median over every run of every step of a group.
template <typename T>
double pooled(const std::vector<Run>& runs, const std::vector<std::size_t>& steps, std::vector<T> Run::*field) {
  std::vector<T> v;
  for (const Run& r : runs)
    for (std::size_t k : steps) v.push_back((r.*field)[k]);
  return median(v);
}

double pooled_least(const Course& course, const std::vector<std::size_t>& steps) {
  std::vector<std::size_t> v;
  for (std::size_t k : steps) v.push_back(least_bytes(k == 0 ? course.start : course.after[k - 1], course.after[k]));
  return median(v);
}

std::string loadavg() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

const char* met(bool ok) { return ok ? "met" : "MISSED"; }

struct Options {
  std::string velk, floor, dir, term = "xterm-256color";
  int runs = 30;
  bool dump = false;
  bool detail = false;
  int survey_quiet_ms = 300;  // how long a screen must stay unchanged to count as complete
};

Options parse(int argc, char** argv) {
  Options o;
  const char* tmp = std::getenv("TMPDIR");
  o.dir = tmp && *tmp ? tmp : "/tmp";
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    auto value = [&]() -> std::string {
      if (k + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++k];
    };
    if (a == "--velk")
      o.velk = value();
    else if (a == "--floor")
      o.floor = value();
    else if (a == "--runs")
      o.runs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--dir")
      o.dir = value();
    else if (a == "--dump")
      o.dump = true;
    else if (a == "--detail")
      o.detail = true;
    else if (a == "--term")
      o.term = value();
    else if (a == "--quiet")
      o.survey_quiet_ms = std::max(50, std::atoi(value().c_str()));
    else
      throw std::runtime_error("usage: velk_bench --velk PATH --floor PATH [--runs N] [--dir DIR] [--term NAME] [--dump] [--detail] [--quiet MS]");
  }
  if (o.velk.empty() || o.floor.empty()) throw std::runtime_error("--velk and --floor are both needed");
  o.velk = fs::absolute(o.velk);
  o.floor = fs::absolute(o.floor);
  return o;
}

int main_(int argc, char** argv) {
  Options opt = parse(argc, argv);
  Road velk = velk_road(opt.velk), floor = floor_road(opt.floor);
  velk.term = floor.term = opt.term;
  std::string load_before = loadavg();
  Course velk_course = survey(velk, opt.dir, opt.dump, opt.survey_quiet_ms);
  Course floor_course = survey(floor, opt.dir, opt.dump, opt.survey_quiet_ms);
  if (opt.dump) return 0;

  std::vector<Run> vr, fr;
  std::vector<double> stores;
  for (int k = 0; k < opt.runs; ++k) {
    stores.push_back(store_ms(opt.dir));
    // Taking turns spreads the machine's moods over both programs.
    if (k % 2 == 0) {
      fr.push_back(drive(floor, floor_course, opt.dir));
      vr.push_back(drive(velk, velk_course, opt.dir));
    } else {
      vr.push_back(drive(velk, velk_course, opt.dir));
      fr.push_back(drive(floor, floor_course, opt.dir));
    }
  }

  auto per_run = [](const std::vector<Run>& runs, auto field) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(static_cast<double>(field(r)));
    return median(v);
  };
  double v_start = per_run(vr, [](const Run& r) { return r.start_ms; });
  double f_start = per_run(fr, [](const Run& r) { return r.start_ms; });
  double v_peak = per_run(vr, [](const Run& r) { return r.peak_kb; });
  double f_peak = per_run(fr, [](const Run& r) { return r.peak_kb; });
  double v_start_bytes = per_run(vr, [](const Run& r) { return r.start_bytes; });
  double f_start_bytes = per_run(fr, [](const Run& r) { return r.start_bytes; });

  auto vg = groups(velk), fg = groups(floor);
  double f_key = pooled(fr, fg[0].second, &Run::step_ms);
  double f_whole = pooled(fr, fg[1].second, &Run::step_ms);

  std::printf("VELK against the floor program (80x25 double-line frame, one key at a time), TERM=%s\n", opt.term.c_str());
  std::printf("%d runs of each, taking turns; every figure is a median. Load average %s before, %s after.\n\n",
              opt.runs, load_before.c_str(), loadavg().c_str());

  std::printf("%-46s %9s %9s %8s  %s\n", "Start to the complete first screen", "velk", "floor", "ratio",
              "target: velk <= 1.25 x floor");
  std::printf("%-46s %6.2f ms %6.2f ms %7.2fx  %s\n\n", "  start: main menu (floor: its frame)", v_start, f_start,
              v_start / f_start, met(v_start <= 1.25 * f_start));

  std::printf("%-46s %9s %9s %8s  %s\n", "Key to the complete next screen", "velk", "floor", "velk-fl",
              "target: velk - floor <= 0.50 ms");
  bool keys_met = true;
  for (const auto& [label, steps] : vg) {
    double v = pooled(vr, steps, &Run::step_ms);
    bool ok = v - f_key <= 0.5;
    keys_met = keys_met && ok;
    std::string name = "  " + label + (steps.size() > 1 ? " (" + std::to_string(steps.size()) + " each run)" : "");
    std::printf("%-46s %6.2f ms %6.2f ms %+6.2fms  %s\n", name.c_str(), v, f_key, v - f_key, met(ok));
  }
  std::printf("%-46s %9s %6.2f ms\n", "  (floor, every cell changed)", "", f_whole);
  std::printf("%-46s %6.2f ms\n", "  (storing the scores file alone, this disk)", median(stores));
  std::printf("\n");

  std::printf("%-46s %9s %9s %8s  %s\n", "Bytes to the terminal per screen change", "sent", "least", "ratio",
              "target: sent <= 1.30 x least");
  bool bytes_met = true;
  auto bytes_row = [&](const std::string& label, double sent, double least, bool counted) {
    bool ok = sent <= 1.3 * least;
    if (counted) bytes_met = bytes_met && ok;
    std::printf("%-46s %9.0f %9.0f %7.2fx  %s\n", label.c_str(), sent, least, sent / least,
                counted ? met(ok) : "(not a target)");
  };
  for (const auto& [label, steps] : vg) bytes_row("  " + label, pooled(vr, steps, &Run::step_bytes), pooled_least(velk_course, steps), true);
  Picture blank;
  blank.cells.fill(U' ');
  bytes_row("  start, with the terminal's set-up", v_start_bytes, static_cast<double>(least_bytes(blank, velk_course.start)),
            false);
  for (const auto& [label, steps] : fg) bytes_row("  " + label, pooled(fr, steps, &Run::step_bytes), pooled_least(floor_course, steps), false);
  bytes_row("  floor: start, with the terminal's set-up", f_start_bytes,
            static_cast<double>(least_bytes(blank, floor_course.start)), false);
  std::printf("  least: each changed cell's UTF-8 bytes, plus ESC[row;colH before each run of changed\n"
              "  cells on a row unless the cursor already stands there, plus one for the final cursor\n"
              "  unless writing left it there; where the rest of a row turns blank, ESC[K instead when\n"
              "  shorter. Erasing to the end of the screen can go below it.\n\n");

  std::printf("%-46s %9s %9s %8s  %s\n", "Peak resident memory (VmHWM before quitting)", "velk", "floor", "ratio",
              "target: velk <= 2 x floor");
  std::printf("%-46s %6.0f kB %6.0f kB %7.2fx  %s\n\n", "  after the whole road", v_peak, f_peak, v_peak / f_peak,
              met(v_peak <= 2 * f_peak));

  if (opt.detail) {
    std::printf("%-46s %9s %9s %9s\n", "Where the time goes", "1st byte", "complete", "writes");
    auto detail_row = [](const std::string& label, double first, double done, double reads) {
      std::printf("%-46s %6.2f ms %6.2f ms %9.0f\n", label.c_str(), first, done, reads);
    };
    detail_row("  velk start", per_run(vr, [](const Run& r) { return r.start_first_ms; }), v_start,
               per_run(vr, [](const Run& r) { return r.start_reads; }));
    for (const auto& [label, steps] : vg)
      detail_row("  " + label, pooled(vr, steps, &Run::step_first_ms), pooled(vr, steps, &Run::step_ms),
                 pooled(vr, steps, &Run::step_reads));
    detail_row("  floor start", per_run(fr, [](const Run& r) { return r.start_first_ms; }), f_start,
               per_run(fr, [](const Run& r) { return r.start_reads; }));
    for (const auto& [label, steps] : fg)
      detail_row("  " + label, pooled(fr, steps, &Run::step_first_ms), pooled(fr, steps, &Run::step_ms),
                 pooled(fr, steps, &Run::step_reads));
    std::printf("  (writes: the reads it took the terminal to take the bytes in)\n\n");
  }

  bool all = v_start <= 1.25 * f_start && keys_met && bytes_met && v_peak <= 2 * f_peak;
  std::printf("All targets %s.\n", all ? "met" : "NOT met");
  return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  try {
    return bench::main_(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velk_bench: %s\n", e.what());
    return 1;
  }
}
