#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace velk::test {

// A program on a pseudo-terminal whose other end is an in-process libvterm emulator: the test
// types into it with send() and reads back what a user would see. The test's own stdin need not
// be a terminal. Reading the program's output happens only inside pump(), wait_until(),
// wait_for_*() and wait_exit(); the screen accessors show the state as of the last of those.
//
//   VtermSession s({VELK_BINARY}, {.dir = d.path(), .set_env = {"TERM=xterm-256color"}});
//   ASSERT_TRUE(s.wait_for_row(7, "M  E  N  U")) << s.text();
//   s.send("\033q");
//   auto exit = s.wait_exit();
class VtermSession {
 public:
  struct Options {
    int rows = 25;
    int cols = 80;
    // The empty braces let designated initializers leave these out without a warning.
    std::string dir = {};                     // working directory; empty keeps the test's own
    std::vector<std::string> set_env = {};    // "NAME=value", on top of the test's environment
    std::vector<std::string> unset_env = {};  // names taken out of it (applied before set_env)
    bool utf8 = true;                         // false: the emulator takes bytes as 8-bit characters
    // What the terminal answers when the program asks for a private mode (DECRQM), in place of
    // the emulator's own answer: {mode, value}, value -1 for no answer at all.
    std::vector<std::pair<int, int>> mode_answers = {};
    // The terminal's answers to every query are held back until the program has sent these
    // bytes, then sent at once (as a slow terminal's would arrive); empty: answered at once.
    std::string answer_after = {};
    // The program runs as a job of a small shell with job control, in a process group of its
    // own in the foreground: when it stops, the shell takes the terminal back and waits for a
    // line typed on it (send("\r")), then gives it back and continues the program. pid() and
    // signal() are then the program's; the session's exit is the program's.
    bool job_control = false;
  };

  struct Cursor {
    int row = 0;
    int col = 0;
    bool visible = true;
  };

  struct Exit {
    bool exited = false;  // by exit(); otherwise killed by `signal`
    int code = -1;
    int signal = 0;
  };

  // Long enough for a loaded CI machine; never used to measure anything.
  static constexpr std::chrono::milliseconds kPatience{20000};

  // Runs argv[0] (a path; no search) with these arguments.
  VtermSession(const std::vector<std::string>& argv, const Options& options);
  // Runs `body` in a forked child of the test whose terminal is the session's; its return value
  // is the exit status. For exercising pieces of the program that need a real terminal.
  VtermSession(const std::function<int()>& body, const Options& options);
  // Kills (SIGKILL) and reaps a child still running.
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Bytes as typed on the terminal's keyboard.
  void send(std::string_view bytes);

  // Takes in what the program wrote, waiting at most `wait` for something to arrive.
  void pump(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // Pumps until `done` holds (true) or the deadline passes (false).
  bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds deadline = kPatience);
  // Until some row contains `text`.
  bool wait_for_text(std::string_view text, std::chrono::milliseconds deadline = kPatience);
  // Until row `row` contains `text`.
  bool wait_for_row(int row, std::string_view text, std::chrono::milliseconds deadline = kPatience);
  // Until the child has ended; then takes in all it wrote before. nullopt at the deadline.
  std::optional<Exit> wait_exit(std::chrono::milliseconds deadline = kPatience);

  // A row as UTF-8, every column included (blank cells as spaces).
  std::string row(int r) const;
  std::vector<std::string> rows() const;
  // All rows joined by line feeds, for failure messages.
  std::string text() const;
  // One cell as UTF-8 ("" for the right half of a wide character).
  std::string cell(int r, int c) const;
  Cursor cursor() const;
  int height() const { return rows_; }
  int width() const { return cols_; }
  // Everything received from the program so far.
  std::size_t bytes_received() const { return received_; }
  const std::string& output() const { return output_; }
  // The emulator's own answer to a query (a DECRQM, say) typed into it by the test rather than
  // sent by the program; the program does not see it.
  std::string ask(std::string_view query);

  // Changes the window size; the program gets SIGWINCH.
  void resize(int rows, int cols);
  // Closes the terminal's master side, as when a terminal window is closed. After this only
  // wait_exit() and the accessors are of use.
  void hang_up();
  void signal(int sig);
  pid_t pid() const { return program_ > 0 ? program_ : pid_; }
  // The program is stopped (by SIGTSTP, SIGSTOP, ...).
  bool program_stopped() const;
  // Writes to the terminal as another program on it would (the shell, while the program is
  // stopped), and sets its modes.
  void write_as_another(std::string_view bytes);
  void set_modes(const termios& t);

  // The terminal's modes as they were before the program started.
  const termios& initial_modes() const { return initial_; }
  // The modes as they are now, read through a fresh descriptor of the terminal's slave side.
  std::optional<termios> modes() const;

 private:
  void open_terminal(const Options& options);
  void start(const Options& options, const std::function<void()>& in_child);
  void feed(const char* bytes, std::size_t n);
  friend struct VtermCallbacks;

  int master_ = -1;
  bool master_eof_ = false;
  std::string slave_name_;
  termios initial_{};
  pid_t pid_ = -1;
  std::optional<Exit> exit_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_ = 25;
  int cols_ = 80;
  bool cursor_visible_ = true;
  std::size_t received_ = 0;
  std::string output_;
  std::vector<std::pair<int, int>> mode_answers_;
  std::string answer_after_;
  std::string held_answers_;
  pid_t program_ = -1;            // the job, under job control
  std::string* asked_ = nullptr;  // where the emulator's answers go instead of the program
};

// The program on an 80x25 terminal of type `term` in `dir`: no locale set (so that the program
// finds a UTF-8 one itself, as in CI), no window size nor printer from the test's environment.
VtermSession::Options on_terminal(const std::string& dir, const std::string& term = "xterm-256color");

// Types a key script (see tty_keys) as xterm's keyboard sends it.
void type(VtermSession& s, std::string_view keys);

// Modes in which the terminal neither edits a line, echoes nor sends signals: the program's own.
bool raw_mode(const termios& t);

// "exit 0", "killed by signal 9" and the like, for failure messages.
std::string describe(const VtermSession::Exit& e);

// Two sets of terminal modes are the same in every flag and control character.
bool same_modes(const termios& a, const termios& b);

// The row with trailing blanks removed.
std::string trimmed(std::string row);

// A screen as tests/fixtures/screens/NAME holds it, a row a line, trailing blanks removed.
std::vector<std::string> fixture(const std::string& name);
// The emulator's top-left 80x25 shows these rows, and nothing is drawn beyond them.
bool shows(const VtermSession& s, const std::vector<std::string>& rows);
// ... with the cursor at row `row`, column `col`. The program places the cursor after drawing,
// and that may arrive in a later read than the rows: wait for this, not for shows() alone.
bool shows_with_cursor(const VtermSession& s, const std::vector<std::string>& rows, int row, int col);

}  // namespace velk::test
