/*
 * Runs a child on a pseudo-terminal and plays its output into an in-process libvterm, keeping a
 * copy of the cells and cursor. Bytes enter through pump(), which feeds the emulator; its damage
 * callbacks lead to take(), which updates the copy and the count of cells that differ from the
 * target, and check() then stamps the time when nothing differs. send(), settle() and wait_exit()
 * all work through pump(). spawn() must come before them, and aim() before the input whose effect
 * is to be timed.
 */
#include "pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace bench {

namespace {

// The lead byte takes the bits the 6-bit tails leave over: U+2550 becomes E2 95 90.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Picture::text() const {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) append_utf8(out, at(r, c));
    out += '\n';
  }
  out += "cursor " + std::to_string(row) + "," + std::to_string(col) + "\n";
  return out;
}

// Sits in bench itself, not in the unnamed namespace, so that it is the struct PtyScreen names as
// its friend. libvterm hands back `user`, the PtyScreen registered in the constructor.
struct Callbacks {
  static int damage(VTermRect rect, void* user) {
    static_cast<PtyScreen*>(user)->take(rect.start_row, rect.end_row, rect.start_col, rect.end_col);
    return 1;
  }
  static int movecursor(VTermPos pos, VTermPos, int, void* user) {
    auto* self = static_cast<PtyScreen*>(user);
    self->mirror_.row = pos.row;
    self->mirror_.col = pos.col;
    return 1;
  }
  // Answers to the program's queries go back as the terminal's input.
  static void answer(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<PtyScreen*>(user);
    while (len > 0) {
      ssize_t n = ::write(self->master_, s, len);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      s += n;
      len -= static_cast<std::size_t>(n);
    }
  }
};

namespace {

// libvterm keeps the pointer to this table, so it must outlive the screens. Without a moverect
// callback a scroll is reported as damage to the cells it lands on, so take() sees those too.
const VTermScreenCallbacks kCallbacks = {
    .damage = &Callbacks::damage,
    .moverect = nullptr,
    .movecursor = &Callbacks::movecursor,
    .settermprop = nullptr,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

}  // namespace

PtyScreen::PtyScreen() {
  mirror_.cells.fill(U' ');
  vt_ = vterm_new(kRows, kCols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &Callbacks::answer, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

PtyScreen::~PtyScreen() {
  // A child already reaped is left alone, as its pid may by now belong to another process.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    int status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) ::close(master_);
  vterm_free(vt_);
}

void PtyScreen::take(int r0, int r1, int c0, int c1) {
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) {
      VTermScreenCell vc;
      vterm_screen_get_cell(screen_, VTermPos{r, c}, &vc);
      // An empty cell reads as 0 and the second half of a wide character as -1; both become
      // blanks. Combining marks after the first code point are dropped.
      char32_t now = vc.chars[0] == 0 || vc.chars[0] == static_cast<uint32_t>(-1) ? U' ' : vc.chars[0];
      auto i = static_cast<std::size_t>(r * kCols + c);
      // Adds 1 if the cell is wrong now and takes off 1 if it was wrong before. Wanted 'A', held '
      // ', now 'A': 0 - 1, one mismatch fewer.
      if (target_) mismatched_ += (now != target_->cells[i]) - (mirror_.cells[i] != target_->cells[i]);
      mirror_.cells[i] = now;
    }
}

void PtyScreen::aim(const Picture& p) {
  // Only the address is kept, so `p` must stay alive and unchanged while it is the target. The one
  // full comparison happens here; a screen that already matches counts as reached at once.
  target_ = &p;
  reached_at_.reset();
  first_at_.reset();
  mismatched_ = 0;
  for (std::size_t i = 0; i < p.cells.size(); ++i) mismatched_ += mirror_.cells[i] != p.cells[i];
  check();
}

void PtyScreen::check() {
  if (target_ && !reached_at_ && mismatched_ == 0 && mirror_.row == target_->row && mirror_.col == target_->col)
    reached_at_ = Clock::now();
}

// `argv` must not be empty, and argv[0] is a path, since execve() does not search PATH. The parent
// closes its slave end after the fork: while it held one, the master would never report the
// child's end.
void PtyScreen::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& dir) {
  winsize ws{};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Everything the child needs is prepared before fork(), so the clock starts at the fork.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  forked_at_ = Clock::now();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(master_);
    if (::login_tty(slave) != 0) ::_exit(126);
    // A blocked-signal mask survives exec, so the child starts with an empty one.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(slave);
}

void PtyScreen::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The terminal's input is full. Taking in output meanwhile keeps a child that is itself
      // blocked on writing from holding both sides up.
      pump(1);
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// True means the terminal is still open, not that bytes came; settle() compares received_ to tell
// the difference.
bool PtyScreen::pump(int timeout_ms) {
  if (eof_) return false;
  pollfd p{master_, POLLIN, 0};
  int ready = ::poll(&p, 1, timeout_ms);
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return true;
  for (;;) {
    char buf[8192];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      if (!first_at_) first_at_ = Clock::now();
      received_ += static_cast<std::size_t>(n);
      log_.append(buf, static_cast<std::size_t>(n));
      ++reads_;
      vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
      // Damage still held back must reach take() before check() looks at the count.
      vterm_screen_flush_damage(screen_);
      check();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    eof_ = true;  // EIO: the slave side is closed and drained
    return false;
  }
}

void PtyScreen::settle(int quiet_ms) {
  for (;;) {
    std::size_t before = received_;
    if (!pump(quiet_ms)) return;
    if (received_ == before) return;
  }
}

long PtyScreen::peak_rss_kb() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

int PtyScreen::wait_exit(int timeout_ms) {
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      // Takes in the last output, still waiting in the terminal after the child's end.
      settle(5);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (Clock::now() >= end) return -1;
    // After the end of output pump() returns at once; the empty poll() sleeps instead, so the loop
    // does not spin.
    if (!pump(5)) ::poll(nullptr, 0, 5);
  }
}

}  // namespace bench
