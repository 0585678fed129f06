#pragma once

#include <string>
#include <vector>

#include "pty_screen.h"

namespace bench {

// One thing typed and the screen change it makes.
struct Step {
  std::string label;  // steps with the same label are pooled
  std::string keys;
};

// A program and the keys that take it along its screens.
struct Road {
  std::string name;
  std::vector<std::string> argv;
  std::vector<Step> steps;
  std::string quit;
  bool fresh_home;  // a new working directory with a name and twenty rounds for every run
  std::string term = "xterm-256color";
};

// velk along its main road; the floor program's one-cell and every-cell changes; the limit
// program's one-cell change.
Road velk_road(const std::string& binary);
Road floor_road(const std::string& binary);
Road limit_road(const std::string& binary);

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
  std::string start_bytes;     // all that the program sent for its first screen
};

// The first run, in a working directory made under `base`; prints every screen with `dump`.
// A screen counts as complete once nothing has arrived for `quiet_ms`.
Course survey(const Road& road, const std::string& base, bool dump, int quiet_ms);
// A measured run.
Run drive(const Road& road, const Course& course, const std::string& base);
// What storing the scores costs on the disk under `base` by itself.
double store_ms(const std::string& base);

}  // namespace bench
