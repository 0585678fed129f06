#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer.h"
#include "console/screen.h"
#include "store/files.h"

namespace velk::test {

// A printer that keeps what it receives, or refuses with a reason (`refusals` times, or always
// while it is negative).
class KeptPrinter : public Printer {
 public:
  std::string print(std::string_view bytes) override {
    if (!refuse.empty() && refusals != 0) {
      if (refusals > 0) --refusals;
      return refuse;
    }
    printed.emplace_back(bytes);
    return {};
  }
  std::vector<std::string> printed;
  std::string refuse;
  int refusals = -1;
};

// The whole program run headless on `files` from a key script (see key_bytes), to the end of
// the script. `at_wait` sees the screen each time the program is about to read a key, so a test
// can change the world in the middle of a run.
struct Finished {
  Screen last_wait;  // as it stood when the keys ran out
  Screen final;      // after the program ended
  int status = -1;
  std::string words_at_exit;  // what the program would write on standard error at its end
};
Finished run_program(Files& files, Printer& printer, std::string_view script,
                     const std::function<void(const Screen&)>& at_wait = {});

// A scratch directory of the test's own, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A folder of the test's own where the golfer's name is stored, so that the program's menu comes
// first; with "scores" too, when given.
class Home {
 public:
  Home();
  explicit Home(std::string_view scores);
  const std::string& path() const { return dir_.path(); }
  // Every file in it, by name.
  std::map<std::string, std::string> files() const;

 private:
  TempDir dir_;
};

// The whole program, run headless in a directory of its own from a key script.
class Program {
 public:
  Program();                                                // with a stored name, so that the menu comes first
  static Program first_run() { return Program(NoName{}); }  // no name stored yet

  // A scores file of recorded rounds (date order as given, then empty lines up to twenty).
  Program& with_scores(std::string_view content);
  Program& with_file(std::string_view name, std::string_view content);

  // Runs the program from start-up with these keys (see key_bytes), to the end of input.
  Program& keys(std::string_view script);

  // The screen as it stood when the program waited for a key the script did not give.
  std::string row(int r) const;
  std::vector<std::string> rows() const;
  std::string text() const;  // all 25 rows, joined by line feeds
  // `len` cells of row `r` from column `col`, as UTF-8.
  std::string cells(int r, int col, int len) const;
  int cursor_row() const { return at_wait_.row; }
  int cursor_col() const { return at_wait_.col; }
  // The screen once the program had ended.
  const Screen& final_screen() const { return final_; }
  int status() const { return status_; }
  const std::string& words_at_exit() const { return words_at_exit_; }

  std::string file(std::string_view name) const;
  bool has_file(std::string_view name) const;
  const std::string& dir() const { return dir_.path(); }
  KeptPrinter& printer() { return printer_; }

 private:
  struct NoName {};
  explicit Program(NoName) {}

  TempDir dir_;
  KeptPrinter printer_;
  Screen at_wait_;
  Screen final_;
  int status_ = -1;
  std::string words_at_exit_;
};

// The program has quit: its last screen holds "END OF VELK" on row 0 and nothing else, the
// cursor below it, and it ended with status 0. `how` names the way out in a failure.
void expect_only_end_of_velk(const Program& p, const std::string& how = {});

// Twenty lines of the empty-slot marker.
std::string empty_scores();
// A scores file holding these stored lines, then empty slots up to twenty.
std::string scores_of(const std::vector<std::string>& lines);

}  // namespace velk::test
