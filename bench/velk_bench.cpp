// Drives velk, the floor program and the limit program through a pseudo-terminal and prints,
// as medians over repeated runs, how fast and how lean each screen reaches the terminal.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "least_bytes.h"
#include "pty_screen.h"
#include "road.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Sorts its own copy, so the caller's values keep their order. An odd count gives the middle value
// and an even one the mean of the middle two: {9, 1, 4, 2} gives (2 + 4) / 2 = 3. No values give
// 0.
template <typename T>
double median(std::vector<T> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t m = v.size() / 2;
  return v.size() % 2 ? static_cast<double>(v[m]) : (static_cast<double>(v[m - 1]) + static_cast<double>(v[m])) / 2;
}

// Labels in the order they first appear, each with the steps' indices.
std::vector<std::pair<std::string, std::vector<std::size_t>>> groups(const Road& road) {
  // A vector searched from the front rather than a map, because the order of the road's steps must
  // survive into the printed rows. Steps labelled A, B, A become {A, {0, 2}}, {B, {1}}.
  std::vector<std::pair<std::string, std::vector<std::size_t>>> out;
  for (std::size_t k = 0; k < road.steps.size(); ++k) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& g) { return g.first == road.steps[k].label; });
    if (it == out.end()) {
      out.push_back({road.steps[k].label, {}});
      // The push_back may have moved the elements, so the iterator is taken afresh.
      it = out.end() - 1;
    }
    it->second.push_back(k);
  }
  return out;
}

// The median over every run of every step of a group.
template <typename T>
double pooled(const std::vector<Run>& runs, const std::vector<std::size_t>& steps, std::vector<T> Run::*field) {
  // All values go into one pool instead of a median of medians: 30 runs with a label on three
  // steps give 90 values. The indices are not checked, so the runs must come from the same road
  // the groups were made from.
  std::vector<T> v;
  for (const Run& r : runs)
    for (std::size_t k : steps) v.push_back((r.*field)[k]);
  return median(v);
}

// The least for each step is taken between the surveyed pictures before and after it; step 0
// starts from the first screen. These pictures do not vary by run, so there is one value a step.
double pooled_least(const Course& course, const std::vector<std::size_t>& steps) {
  std::vector<std::size_t> v;
  for (std::size_t k : steps) v.push_back(least_bytes(k == 0 ? course.start : course.after[k - 1], course.after[k]));
  return median(v);
}

// The averages over 1, 5 and 15 minutes, kept as text because they are only printed. When the file
// cannot be read the three stay empty.
std::string loadavg() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

const char* met(bool ok) { return ok ? "met" : "MISSED"; }

// A non-empty `capture` selects the other mode, in which only velk is run.
struct Options {
  std::string velk, floor, limit, dir, capture, term = "xterm-256color";
  int runs = 30;
  bool dump = false;
  bool detail = false;
  int survey_quiet_ms = 300;  // how long a screen must stay unchanged to count as complete
};

Options parse(int argc, char** argv) {
  Options o;
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  o.dir = tmp && *tmp ? tmp : "/tmp";
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    // Steps k onto the value, so the loop's own ++k then goes past it. An option that comes last
    // without its value throws here.
    auto value = [&]() -> std::string {
      if (k + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++k];
    };
    // atoi turns text that is no number into 0, which the lower bounds raise to 1 run or 50 ms:
    // "--runs abc" makes one run, not the default 30.
    if (a == "--velk")
      o.velk = value();
    else if (a == "--floor")
      o.floor = value();
    else if (a == "--limit")
      o.limit = value();
    else if (a == "--capture")
      o.capture = value();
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
      throw std::runtime_error(
          "usage: velk_bench --velk PATH --floor PATH --limit PATH [--runs N] [--dir DIR] [--term NAME] [--dump] "
          "[--detail] [--quiet MS]\n       velk_bench --velk PATH --capture FILE");
  }
  if (o.velk.empty()) throw std::runtime_error("--velk is needed");
  // Capturing runs neither of the other two programs, so it does without their paths.
  if (o.capture.empty() && (o.floor.empty() || o.limit.empty()))
    throw std::runtime_error("--floor and --limit are needed");
  // The programs are started in working directories of their own, where a relative path would no
  // longer lead to the binary.
  o.velk = fs::absolute(o.velk);
  if (!o.floor.empty()) o.floor = fs::absolute(o.floor);
  if (!o.limit.empty()) o.limit = fs::absolute(o.limit);
  return o;
}

// The measured runs of one program, and their medians.
struct Figures {
  std::vector<Run> runs;
  // `field` is a plain function pointer, so the lambdas handed in cannot capture anything.
  double per_run(double (*field)(const Run&)) const {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(field(r));
    return median(v);
  }
  double start() const {
    return per_run([](const Run& r) { return r.start_ms; });
  }
  double peak() const {
    return per_run([](const Run& r) { return static_cast<double>(r.peak_kb); });
  }
  double start_bytes() const {
    return per_run([](const Run& r) { return static_cast<double>(r.start_bytes); });
  }
};

// The surveys come first because they supply the pictures that the timed runs wait for; the timed
// runs follow, and all figures are printed after the last of them.
int main_(int argc, char** argv) {
  Options opt = parse(argc, argv);
  Road velk = velk_road(opt.velk);
  velk.term = opt.term;
  if (!opt.capture.empty()) {
    // VELK's first screen exactly as it sends it, for the limit program to send in one write.
    Course c = survey(velk, opt.dir, false, opt.survey_quiet_ms);
    std::ofstream(opt.capture, std::ios::binary) << c.start_bytes;
    return 0;
  }
  Road floor = floor_road(opt.floor), limit = limit_road(opt.limit);
  floor.term = limit.term = opt.term;
  // Read before the surveys, so the load this benchmark makes itself stays out of the "before"
  // figure.
  std::string load_before = loadavg();
  Course velk_course = survey(velk, opt.dir, opt.dump, opt.survey_quiet_ms);
  Course floor_course = survey(floor, opt.dir, opt.dump, opt.survey_quiet_ms);
  Course limit_course = survey(limit, opt.dir, opt.dump, opt.survey_quiet_ms);
  if (opt.dump) return 0;
  // Compares the cells and the cursor. The limit program replays captured bytes, so after a change
  // to VELK's menu it would be timed on another picture.
  if (limit_course.start != velk_course.start)
    throw std::runtime_error("the limit program does not show VELK's menu: capture it again");

  Figures v, f, l;
  std::vector<double> stores;
  for (int k = 0; k < opt.runs; ++k) {
    stores.push_back(store_ms(opt.dir));
    // Taking turns, in a different order each run, spreads the machine's moods over all three.
    struct Turn {
      const Road* road;
      const Course* course;
      Figures* into;
    } turns[3] = {{&floor, &floor_course, &f}, {&velk, &velk_course, &v}, {&limit, &limit_course, &l}};
    // The array is built anew on each pass, so the turn depends on k alone: k = 0 starts with
    // floor, 1 with velk, 2 with limit, 3 with floor again.
    std::rotate(turns, turns + k % 3, turns + 3);
    for (const Turn& t : turns) t.into->runs.push_back(drive(*t.road, *t.course, opt.dir));
  }

  double v_start = v.start(), f_start = f.start(), l_start = l.start();
  double v_peak = v.peak(), f_peak = f.peak(), l_peak = l.peak();
  // Below, fg[0] and lg[0] are taken as the one-cell change and fg[1] as the every-cell change.
  // That rests on the order of the steps in floor_road and limit_road; a new label put in front
  // would shift them.
  auto vg = groups(velk), fg = groups(floor), lg = groups(limit);
  double f_key = pooled(f.runs, fg[0].second, &Run::step_ms);
  double f_whole = pooled(f.runs, fg[1].second, &Run::step_ms);
  double l_key = pooled(l.runs, lg[0].second, &Run::step_ms);

  std::printf(
      "VELK against the floor program (an ncursesw program that draws one 80x25 double-line frame)\n"
      "and the limit (a static program that writes VELK's own first screen in one write), TERM=%s\n",
      opt.term.c_str());
  std::printf("%d runs of each, taking turns; every figure is a median. Load average %s before, %s after.\n\n",
              opt.runs, load_before.c_str(), loadavg().c_str());

  // Shared by the three tables that compare all programs, so their columns line up.
  const char* head = "%-42s %9s %9s %9s %7s %7s  %s\n";
  std::printf(head, "Start to the complete first screen", "velk", "floor", "limit", "/floor", "/limit",
              "target: velk <= floor");
  std::printf("%-42s %6.2f ms %6.2f ms %6.2f ms %6.2fx %6.2fx  %s\n\n", "  start: main menu (floor: its frame)",
              v_start, f_start, l_start, v_start / f_start, v_start / l_start, met(v_start <= f_start));

  std::printf(head, "Key to the complete next screen", "velk", "floor", "limit", "-floor", "-limit",
              "target: velk - floor <= 0.50 ms");
  bool keys_met = true;
  for (const auto& [label, steps] : vg) {
    double k = pooled(v.runs, steps, &Run::step_ms);
    // Judged on the difference, not a ratio: with the floor at 1.20 ms, 1.60 ms is met and 1.80 ms
    // is missed. One missed label fails the whole target.
    bool ok = k - f_key <= 0.5;
    keys_met = keys_met && ok;
    std::string name = "  " + label + (steps.size() > 1 ? " (" + std::to_string(steps.size()) + " each run)" : "");
    std::printf("%-42s %6.2f ms %6.2f ms %6.2f ms %+6.2f %+6.2f  %s\n", name.c_str(), k, f_key, l_key, k - f_key,
                k - l_key, met(ok));
  }
  std::printf("%-42s %9s %6.2f ms\n", "  (floor, every cell changed)", "", f_whole);
  std::printf("%-42s %6.2f ms\n", "  (storing the scores file alone, this disk)", median(stores));
  std::printf("  (floor and limit: one cell toggled)\n\n");

  std::printf("%-42s %9s %9s %8s  %s\n", "Bytes to the terminal per screen change", "sent", "least", "ratio",
              "target: sent <= 1.30 x least");
  bool bytes_met = true;
  // With a least of 100 bytes, 125 sent is met and 140 missed. Rows that are not `counted` leave
  // bytes_met alone.
  auto bytes_row = [&](const std::string& label, double sent, double least, bool counted) {
    bool ok = sent <= 1.3 * least;
    if (counted) bytes_met = bytes_met && ok;
    std::printf("%-42s %9.0f %9.0f %7.2fx  %s\n", label.c_str(), sent, least, sent / least,
                counted ? met(ok) : "(not a target)");
  };
  for (const auto& [label, steps] : vg)
    bytes_row("  " + label, pooled(v.runs, steps, &Run::step_bytes), pooled_least(velk_course, steps), true);
  Picture blank;
  // A new Picture holds zeros, not spaces; without this every blank cell of the first screen would
  // count as changed.
  blank.cells.fill(U' ');
  bytes_row("  start, with the terminal's set-up", v.start_bytes(),
            static_cast<double>(least_bytes(blank, velk_course.start)), false);
  for (const auto& [label, steps] : fg)
    bytes_row("  " + label, pooled(f.runs, steps, &Run::step_bytes), pooled_least(floor_course, steps), false);
  bytes_row("  floor: start, with the terminal's set-up", f.start_bytes(),
            static_cast<double>(least_bytes(blank, floor_course.start)), false);
  std::printf(
      "  least: each changed cell's UTF-8 bytes, plus ESC[row;colH before each run of changed\n"
      "  cells on a row unless the cursor already stands there, plus one for the final cursor\n"
      "  unless writing left it there; where the rest of a row turns blank, ESC[K instead when\n"
      "  shorter. Erasing to the end of the screen can go below it.\n\n");

  std::printf(head, "Peak resident memory (VmHWM before quitting)", "velk", "floor", "limit", "/floor", "/limit",
              "target: velk <= floor");
  std::printf("%-42s %6.0f kB %6.0f kB %6.0f kB %6.2fx %6.2fx  %s\n\n", "  after the whole road", v_peak, f_peak,
              l_peak, v_peak / f_peak, v_peak / l_peak, met(v_peak <= f_peak));

  if (opt.detail) {
    std::printf("%-42s %9s %9s %9s\n", "Where the time goes", "1st byte", "complete", "writes");
    // One row for the start, then one for each label. The gap between the first byte and
    // completion is the time spent receiving the screen; what comes before is the wait for an
    // answer.
    auto detail = [](const char* name, const Road& road, const Figures& fig) {
      std::printf("%-42s %6.2f ms %6.2f ms %9.0f\n", (std::string("  ") + name + " start").c_str(),
                  fig.per_run([](const Run& r) { return r.start_first_ms; }), fig.start(),
                  fig.per_run([](const Run& r) { return static_cast<double>(r.start_reads); }));
      for (const auto& [label, steps] : groups(road))
        std::printf("%-42s %6.2f ms %6.2f ms %9.0f\n", ("  " + label).c_str(),
                    pooled(fig.runs, steps, &Run::step_first_ms), pooled(fig.runs, steps, &Run::step_ms),
                    pooled(fig.runs, steps, &Run::step_reads));
    };
    detail("velk", velk, v);
    detail("floor", floor, f);
    detail("limit", limit, l);
    std::printf("  (writes: the reads it took the terminal to take the bytes in)\n\n");
  }

  // Start and memory no worse than the plain curses program's: never bought with hardening.
  bool all = v_start <= f_start && keys_met && bytes_met && v_peak <= f_peak;
  std::printf("All targets %s.\n", all ? "met" : "NOT met");
  // A missed target does not change the exit status; a script has to read the line above.
  return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  // Bad options and an outdated capture are thrown as exceptions and end here, as one message on
  // standard error and status 1.
  try {
    return bench::main_(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velk_bench: %s\n", e.what());
    return 1;
  }
}
