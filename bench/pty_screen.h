#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace bench {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 25;
constexpr int kCols = 80;

// What a user sees: one code point a cell (blank as ' ') and the cursor.
struct Picture {
  std::array<char32_t, kRows * kCols> cells{};
  int row = 0;
  int col = 0;
  bool operator==(const Picture&) const = default;
  char32_t at(int r, int c) const { return cells[static_cast<std::size_t>(r * kCols + c)]; }
  std::string text() const;
};

// A program on a pseudo-terminal whose other end is an in-process libvterm emulator. The
// emulator's cells are mirrored as they are damaged, so telling whether the screen holds a
// wanted picture is a counter test, not a comparison of every cell after every read.
class PtyScreen {
 public:
  PtyScreen();
  ~PtyScreen();  // kills and reaps a child still running
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Forks and execs argv[0] on the terminal with exactly this environment, in `dir`.
  void spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir);
  Clock::time_point forked_at() const { return forked_at_; }
  void send(std::string_view bytes);
  // Takes in what is waiting, after waiting at most `timeout_ms` for the first byte. False once
  // the slave side is closed.
  bool pump(int timeout_ms);
  // Pumps until nothing has arrived for `quiet_ms`.
  void settle(int quiet_ms);

  // From now on, notes the moment the screen first holds `p`.
  void aim(const Picture& p);
  bool reached() const { return reached_at_.has_value(); }
  // When the first byte after aim() arrived.
  Clock::time_point first_at() const { return first_at_.value_or(Clock::time_point{}); }
  Clock::time_point reached_at() const { return *reached_at_; }

  const Picture& picture() const { return mirror_; }
  std::size_t bytes() const { return received_; }
  // Every byte received so far.
  const std::string& received() const { return log_; }
  std::size_t reads() const { return reads_; }  // read() calls that brought bytes
  pid_t pid() const { return pid_; }
  // Peak resident set (VmHWM) of the child in kB, read from /proc; 0 when unreadable.
  long peak_rss_kb() const;
  // Waits for the child's end; its exit status, or -1 after a signal or the timeout.
  int wait_exit(int timeout_ms);

 private:
  friend struct Callbacks;
  void take(int r0, int r1, int c0, int c1);
  void check();

  int master_ = -1;
  bool eof_ = false;
  pid_t pid_ = -1;
  Clock::time_point forked_at_;
  bool reaped_ = false;
  std::string log_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  Picture mirror_;
  const Picture* target_ = nullptr;
  int mismatched_ = 0;
  std::optional<Clock::time_point> reached_at_;
  std::optional<Clock::time_point> first_at_;
  std::size_t received_ = 0;
  std::size_t reads_ = 0;
};

}  // namespace bench
