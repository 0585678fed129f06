/*
 * Runs a program on a pseudo-terminal in a child process and lets libvterm interpret its output,
 * so that a test can read the screen. start() sets up both and forks; pump() reads the master side
 * and feed() gives the bytes to the emulator, whose answers return to the program through
 * VtermCallbacks. Nothing is read in the background: the screen changes only while a call such as
 * wait_until(), send() or wait_exit() pumps. Under job control pid_ is the session's leader and
 * program_ the job it started; otherwise the program is pid_ itself.
 */
#include "support/vterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "console/cp437.h"
#include "support/fixtures.h"
#include "support/tty_keys.h"

namespace velk::test {

namespace {

// The mode an answer to DECRQM is about: ESC [ ? mode ; value $ y (or with CSI as one byte).
std::optional<int> mode_answer(std::string_view s) {
  if (s.starts_with("\033[?"))
    s.remove_prefix(3);
  else if (s.starts_with("\x9b?"))
    s.remove_prefix(2);
  else
    return std::nullopt;
  if (!s.ends_with("$y")) return std::nullopt;
  std::size_t semi = s.find(';');
  if (semi == std::string_view::npos || semi == 0) return std::nullopt;
  // "\033[?25;1$y" gives 25; anything but digits before the semicolon means it is no such answer.
  int mode = 0;
  for (char c : s.substr(0, semi)) {
    if (c < '0' || c > '9') return std::nullopt;
    mode = mode * 10 + (c - '0');
  }
  return mode;
}

}  // namespace

// libvterm takes plain function pointers and hands back a user pointer, which here is the session.
struct VtermCallbacks {
  // The emulator's answers to the program's queries go back as the terminal's input.
  static void answer(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<VtermSession*>(user);
    // While ask() is running, the answer belongs to the test and must not reach the program.
    if (self->asked_) {
      self->asked_->append(s, len);
      return;
    }
    std::string replaced;
    // An entry for this mode replaces the emulator's own answer: value 2 for mode 25 sends
    // "\033[?25;2$y". A negative value leaves the answer empty, as from a terminal that does not
    // know the query.
    if (auto mode = mode_answer(std::string_view(s, len))) {
      for (const auto& [m, value] : self->mode_answers_)
        if (m == *mode) {
          if (value >= 0) replaced = "\033[?" + std::to_string(m) + ";" + std::to_string(value) + "$y";
          s = replaced.data();
          len = replaced.size();
          break;
        }
    }
    // Held until feed() sees the awaited text in the output, as if the terminal were slow to
    // answer.
    if (!self->answer_after_.empty()) {
      self->held_answers_.append(s, len);
      return;
    }
    write_master(self, s, len);
  }
  // May run inside the emulator's callback, so it does not pump while the terminal is full, as
  // send() does: that would enter the emulator again.
  static void write_master(VtermSession* self, const char* s, std::size_t len) {
    while (self->master_ >= 0 && len > 0) {
      ssize_t n = ::write(self->master_, s, len);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      s += n;
      len -= static_cast<std::size_t>(n);
    }
  }
  static int termprop(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<VtermSession*>(user)->cursor_visible_ = val->boolean != 0;
    return 1;
  }
};

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Only property changes are followed. The cells are read from the emulator when a test asks, so no
// damage or scroll report is needed.
const VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = &VtermCallbacks::termprop,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

constexpr uint32_t kRightHalf = static_cast<uint32_t>(-1);  // libvterm's mark after a wide cell

// Names are removed before others are set, so one that is in both lists ends up set.
void apply_env(const VtermSession::Options& options) {
  for (const std::string& name : options.unset_env) ::unsetenv(name.c_str());
  for (const std::string& entry : options.set_env) {
    // Split at the first "=", so a value may hold more of them. An entry without one is skipped.
    std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
  }
}

// The test runner's own signal set-up (an ignored SIGHUP under nohup, say) must not leak in, and
// a program that dies of a signal leaves no core file.
void default_signals() {
  rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  // The signal mask survives both fork and exec, so it has to be cleared here.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // exec resets handlers but leaves ignored signals ignored. SIGKILL and SIGSTOP cannot be
  // changed.
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) ::signal(sig, SIG_DFL);
}

// In the session's leader, as a shell with job control: starts the job (the forked child returns
// from here to run the program), hands it the terminal, and stands by until it ends, which it
// then ends the same way. Never returns in the leader.
void run_job(int tell_pid) {
  // The leader is in the background while the job has the terminal, and taking it back with
  // tcsetpgrp would then stop it by SIGTTOU. The job inherits these settings and drops them in
  // default_signals().
  for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP}) ::signal(sig, SIG_IGN);
  // Both sides set the job's group and give it the terminal, so it does not matter which of them
  // runs first.
  pid_t job = ::fork();
  if (job < 0) ::_exit(126);
  if (job == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpid());
    return;
  }
  ::setpgid(job, job);
  ::tcsetpgrp(STDIN_FILENO, job);
  // start() waits for this number, since the test's signals are for the job and not for the
  // leader.
  if (::write(tell_pid, &job, sizeof job) != sizeof job) ::_exit(126);
  ::close(tell_pid);
  for (;;) {
    int status = 0;
    // WUNTRACED makes a stopped job return here too, not just an ended one.
    if (::waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      ::_exit(126);
    }
    if (WIFSTOPPED(status)) {
      // The terminal as the program left it; a line typed on it stands for "fg".
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      // Either line end will do, since the program may have left the terminal not turning a
      // carriage return into a line feed.
      for (char c = 0; c != '\n' && c != '\r';)
        if (::read(STDIN_FILENO, &c, 1) == 0) ::_exit(126);
      ::tcsetpgrp(STDIN_FILENO, job);
      ::kill(-job, SIGCONT);
      continue;
    }
    if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
    const int sig = WTERMSIG(status);
    // With a signal ignored, as three are above, raise() would do nothing. At its default it ends
    // the leader as it ended the job, and wait_exit() reports that signal.
    default_signals();
    ::raise(sig);
    ::_exit(128 + sig);
  }
}

}  // namespace

VtermSession::VtermSession(const std::vector<std::string>& argv, const Options& options) {
  if (argv.empty()) throw std::invalid_argument("no program to run");
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  // execv wants writable pointers, ended by a null one. They point into `args`, which must not
  // change from here on.
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  // execv does not search PATH, so argv[0] has to be a path. Status 127 means that it could not be
  // run.
  start(options, [&cargs] {
    ::execv(cargs[0], cargs.data());
    ::_exit(127);
  });
}

VtermSession::VtermSession(const std::function<int()>& body, const Options& options) {
  start(options, [&body] {
    // Stays 125 when the body throws. The exception must not leave the child's branch, or the
    // child would go on running the tests; _exit also skips the exit handlers copied from the
    // runner.
    int status = 125;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  });
}

VtermSession::~VtermSession() {
  // Under job control the program is a process of its own, which killing the leader need not end.
  if (program_ > 0 && !exit_) ::kill(program_, SIGKILL);
  if (pid_ > 0 && !exit_) {
    ::kill(pid_, SIGKILL);
    int status;
    // Reaps the child, so that no zombie stays behind for the rest of the run.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) ::close(master_);
  if (vt_) vterm_free(vt_);
}

void VtermSession::open_terminal(const Options& options) {
  rows_ = options.rows;
  cols_ = options.cols;
  mode_answers_ = options.mode_answers;
  answer_after_ = options.answer_after;
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, options.utf8 ? 1 : 0);
  vterm_output_set_callback(vt_, &VtermCallbacks::answer, this);
  screen_ = vterm_obtain_screen(vt_);
  // Without this libvterm has no second buffer for a program that switches to the alternate
  // screen.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Last, so that the properties the reset sets reach termprop().
  vterm_screen_reset(screen_, 1);
}

void VtermSession::start(const Options& options, const std::function<void()>& in_child) {
  open_terminal(options);
  winsize ws{};
  // Given to openpty, so the program finds the right size from its first look.
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  int slave = -1;
  char name[256] = {};
  if (::openpty(&master_, &slave, name, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
  // The slave descriptor is closed here after the fork; modes(), set_modes() and
  // write_as_another() open the terminal again by this name.
  slave_name_ = name;
  ::tcgetattr(slave, &initial_);
  // Other sessions' children must not hold this terminal open.
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  int job[2] = {-1, -1};
  // Closed on exec, so the program does not get the pipe.
  if (options.job_control && ::pipe2(job, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(slave);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    ::close(master_);
    // Makes the child the leader of a new session, with the slave as its controlling terminal and
    // standard streams.
    if (::login_tty(slave) != 0) ::_exit(126);
    if (options.job_control) run_job(job[1]);
    // After run_job(), so that the job also loses the signal settings of its leader.
    default_signals();
    // Before the exec, so a relative argv[0] is looked up from this directory.
    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) ::_exit(126);
    apply_env(options);
    in_child();
    ::_exit(127);
  }
  ::close(slave);
  if (options.job_control) {
    ::close(job[1]);
    // The parent's write end is closed first: if the leader ends without writing, the read returns
    // 0 instead of waiting for ever.
    pid_t program = -1;
    ssize_t n;
    while ((n = ::read(job[0], &program, sizeof program)) < 0 && errno == EINTR) {
    }
    ::close(job[0]);
    if (n != sizeof program) throw std::runtime_error("the job did not start");
    program_ = program;
  }
}

void VtermSession::feed(const char* bytes, std::size_t n) {
  vterm_input_write(vt_, bytes, n);
  received_ += n;
  output_.append(bytes, n);
  // Searched in the whole output, since the text may arrive split over two reads. Clearing it
  // first lets later answers go straight to the program.
  if (!answer_after_.empty() && output_.find(answer_after_) != std::string::npos) {
    answer_after_.clear();
    VtermCallbacks::write_master(this, held_answers_.data(), held_answers_.size());
    held_answers_.clear();
  }
}

std::string VtermSession::ask(std::string_view query) {
  std::string answer;
  asked_ = &answer;
  // The emulator takes the query as if the program had written it, but it counts neither in
  // received_ nor in output_.
  vterm_input_write(vt_, query.data(), query.size());
  // It points to a local, so it must not outlast this call.
  asked_ = nullptr;
  return answer;
}

void VtermSession::send(std::string_view bytes) {
  while (master_ >= 0 && !bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The program is not reading yet; keep its output flowing meanwhile.
      pump(milliseconds(10));
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void VtermSession::pump(milliseconds wait) {
  if (master_ < 0 || master_eof_) return;
  pollfd p{master_, POLLIN, 0};
  // Waits for the first bytes only; the loop below then takes all there is and stops at EAGAIN, as
  // the master does not block.
  int ready = ::poll(&p, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return;
  for (;;) {
    char buf[4096];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      feed(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    // EIO: nothing holds the slave side any longer, and all it wrote has been read.
    master_eof_ = true;
    return;
  }
}

bool VtermSession::wait_until(const std::function<bool()>& done, milliseconds deadline) {
  auto end = Clock::now() + deadline;
  for (;;) {
    // Tested before the deadline and the end of the terminal, so a deadline of zero still looks
    // once and the last output still counts.
    if (done()) return true;
    if (master_ < 0 || master_eof_ || Clock::now() >= end) return false;
    pump(milliseconds(20));
  }
}

bool VtermSession::wait_for_text(std::string_view text, milliseconds deadline) {
  return wait_until(
      [&] {
        // Row by row, so a text that wraps onto the next row is not found.
        for (int r = 0; r < rows_; ++r)
          if (row(r).find(text) != std::string::npos) return true;
        return false;
      },
      deadline);
}

bool VtermSession::wait_for_row(int r, std::string_view text, milliseconds deadline) {
  return wait_until([&] { return row(r).find(text) != std::string::npos; }, deadline);
}

std::optional<VtermSession::Exit> VtermSession::wait_exit(milliseconds deadline) {
  // A child can be reaped only once, so later calls get the kept result.
  if (exit_) return exit_;
  auto end = Clock::now() + deadline;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      Exit e;
      e.exited = WIFEXITED(status);
      e.code = e.exited ? WEXITSTATUS(status) : -1;
      e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      exit_ = e;
      break;
    }
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= end) return std::nullopt;
    // Reading goes on meanwhile: a program blocked on a full terminal could never exit.
    if (master_ >= 0 && !master_eof_)
      pump(milliseconds(20));
    else
      ::poll(nullptr, 0, 20);
  }
  // What it wrote last may still be on its way; a grandchild holding the terminal open must
  // not keep the test waiting for ever.
  auto drained = Clock::now() + milliseconds(5000);
  while (master_ >= 0 && !master_eof_ && Clock::now() < drained) pump(milliseconds(20));
  return exit_;
}

std::string VtermSession::cell(int r, int c) const {
  VTermScreenCell vc{};
  vterm_screen_get_cell(screen_, VTermPos{r, c}, &vc);
  // A wide character fills two cells. The second gives nothing, so row() holds the character once
  // and may have fewer characters than columns.
  if (vc.chars[0] == kRightHalf) return "";
  // A cell nothing was written to reads as a blank.
  if (vc.chars[0] == 0) return " ";
  std::string out;
  for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && vc.chars[k] != 0; ++k) append_utf8(out, vc.chars[k]);
  return out;
}

std::string VtermSession::row(int r) const {
  std::string out;
  for (int c = 0; c < cols_; ++c) out += cell(r, c);
  return out;
}

std::vector<std::string> VtermSession::rows() const {
  std::vector<std::string> out;
  for (int r = 0; r < rows_; ++r) out.push_back(row(r));
  return out;
}

std::string VtermSession::text() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) out += row(r) + "\n";
  return out;
}

VtermSession::Cursor VtermSession::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return Cursor{pos.row, pos.col, cursor_visible_};
}

void VtermSession::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // The emulator changes first: TIOCSWINSZ sends SIGWINCH, and the program's redraw must meet the
  // new size.
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (master_ >= 0) ::ioctl(master_, TIOCSWINSZ, &ws);
}

void VtermSession::hang_up() {
  // Closing the master hangs up the terminal. With -1 in its place, send() and pump() return at
  // once.
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void VtermSession::signal(int sig) {
  // Once the child is reaped its number may pass to another process, so nothing is sent.
  if (pid() > 0 && !exit_) ::kill(pid(), sig);
}

bool VtermSession::program_stopped() const {
  std::ifstream in("/proc/" + std::to_string(pid()) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "pid (name) state ...", where the name may hold anything, parentheses too.
  std::size_t close = stat.rfind(')');
  // The last parenthesis ends the name: in "12 (a) b) T 1" the state stands two characters after
  // it.
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

void VtermSession::write_as_another(std::string_view bytes) {
  // O_NOCTTY keeps this from becoming the test runner's own controlling terminal.
  int fd = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

void VtermSession::set_modes(const termios& t) {
  int fd = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  ::tcsetattr(fd, TCSANOW, &t);
  ::close(fd);
}

std::optional<termios> VtermSession::modes() const {
  int fd = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios t{};
  bool ok = ::tcgetattr(fd, &t) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return t;
}

std::string describe(const VtermSession::Exit& e) {
  if (e.exited) return "exit " + std::to_string(e.code);
  return "killed by signal " + std::to_string(e.signal);
}

bool same_modes(const termios& a, const termios& b) {
  // The four flag words and the control characters are compared, not the line speeds.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

VtermSession::Options on_terminal(const std::string& dir, const std::string& term) {
  VtermSession::Options o;
  o.dir = dir;
  // Keeps the runner's locale, printer and window size out of the program; LINES and COLUMNS could
  // override the size of the terminal.
  o.unset_env = {"LANG",       "LANGUAGE", "LC_ALL",  "LC_CTYPE",    "LC_MESSAGES",
                 "LC_NUMERIC", "LINES",    "COLUMNS", "VELK_PRINTER"};
  o.set_env = {"TERM=" + term};
  return o;
}

void type(VtermSession& s, std::string_view keys) { s.send(tty_keys(keys, Term::kXterm)); }

// True only when line editing, echo and signal keys are all off.
bool raw_mode(const termios& t) { return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0; }

std::string trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

std::vector<std::string> fixture(const std::string& name) {
  std::vector<std::string> rows = fixture_screen("screens/" + name);
  for (std::string& row : rows) row = trimmed(row);
  return rows;
}

bool shows(const VtermSession& s, const std::vector<std::string>& rows) {
  for (int r = 0; r < s.height(); ++r) {
    // Rows past the end of the list must be blank. The expected rows must have no trailing blanks,
    // as fixture() returns them.
    std::string want = r < static_cast<int>(rows.size()) ? rows[r] : "";
    if (trimmed(s.row(r)) != want) return false;
  }
  return true;
}

bool shows_with_cursor(const VtermSession& s, const std::vector<std::string>& rows, int row, int col) {
  return shows(s, rows) && s.cursor().row == row && s.cursor().col == col;
}

}  // namespace velk::test
