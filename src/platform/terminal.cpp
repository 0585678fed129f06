#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "base/fd_write.h"
#include "platform/key_decoder.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace velk {
namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile int g_wake_fd = -1;  // write end of the self-pipe that wakes poll()

void on_signal(int sig) {
  int saved = errno;
  if (sig == SIGWINCH)
    g_resized = 1;
  else
    g_stop = 1;
  if (g_wake_fd >= 0) {
    char c = 0;
    ssize_t n = ::write(g_wake_fd, &c, 1);
    (void)n;  // a full pipe already wakes the reader
  }
  errno = saved;
}

// Signals that end the program through its quit path; SIGWINCH redraws.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGWINCH};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// ncursesw draws frames as blanks unless the character type is UTF-8; numbers stay in the C
// locale, since the scores file is read and written with the C library.
void use_utf8_locale() {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  if (std::string_view(nl_langinfo(CODESET)) == "UTF-8") return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

int open_terminal(bool& owned) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    owned = true;
    return fd;
  }
  owned = false;
  if (::isatty(STDIN_FILENO)) return STDIN_FILENO;
  return STDOUT_FILENO;
}

// xterm sends Alt-Q as an 8-bit character unless asked for an Escape prefix.
constexpr std::string_view kMetaSendsEscapeOn = "\033[?1036h";
constexpr std::string_view kMetaSendsEscapeOff = "\033[?1036l";

// A terminal capability without its padding ("$<5>"), which terminals that keep up ignore.
std::string without_padding(const char* cap) {
  std::string out;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

const char* string_cap(const char* name) {
  char* cap = tigetstr(name);
  return cap == nullptr || cap == reinterpret_cast<char*>(-1) ? nullptr : cap;
}

// The cursor addressing of nearly every terminal in use, formatted without tiparm().
constexpr std::string_view kAnsiCup = "\033[%i%p1%d;%p2%dH";

std::string last_text(const Screen& last) {
  std::string out = "\033[H\033[2J";
  for (int r = 0; r < kRows; ++r) {
    std::string row = last.row_text(r);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (!row.empty()) out += row + "\r\n";
  }
  return out;
}

}  // namespace

struct TerminalBackend::State {
  int fd = -1;
  bool own_fd = false;
  FILE* file = nullptr;
  SCREEN* curses = nullptr;
  termios saved{};
  bool have_saved = false;
  int wake[2] = {-1, -1};
  struct sigaction old_actions[kSignalCount] = {};
  bool handlers = false;  // ours are installed, old_actions hold the previous ones
  bool active = false;    // curses has the terminal
  bool finished = false;
  bool ended = false;

  KeyDecoder decoder;
  Screen want;
  bool have_want = false;
  Screen shown;
  bool shown_valid = false;  // `shown` is what the terminal (or the curses window) holds
  bool notice = false;       // the too-small notice is up

  // ncurses spends most of a screen change choosing cursor movements; where the terminal allows
  // it, the changed cells are written here instead, with one cursor addressing per run of them.
  bool direct = false;
  const char* cup = nullptr;
  bool ansi_cup = false;
  std::string clear_seq, el_seq, ed_seq;
  std::string glyph_utf8[256];
  char32_t glyph[256] = {};
  std::string out;

  ~State() {
    restore();
    if (curses) delscreen(curses);
    if (file)
      std::fclose(file);
    else if (own_fd && fd >= 0)
      ::close(fd);
  }
  void start();
  void restore();
  void paint();
  void paint_direct();
  void move_to(int row, int col);
  bool blank_row(const Screen& s, int r) const {
    for (std::uint8_t code : s.cells[r])
      if (glyph[code] != U' ') return false;
    return true;
  }
  void redraw_all();
  void show_notice();
  std::optional<std::uint8_t> read_byte();
  void end_input() {
    ended = true;
    decoder.reset();
  }
};

void TerminalBackend::State::start() {
  use_utf8_locale();
  fd = open_terminal(own_fd);
  have_saved = ::tcgetattr(fd, &saved) == 0;

  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2 failed");
  g_stop = 0;
  g_resized = 0;
  g_wake_fd = wake[1];
  // Installed before newterm(), which then leaves these signals to us.
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int k = 0; k < kSignalCount; ++k) ::sigaction(kSignals[k], &sa, &old_actions[k]);
  handlers = true;

  file = ::fdopen(own_fd ? fd : ::dup(fd), "r+");
  if (!file) throw std::runtime_error("cannot open the terminal");
  use_tioctl(TRUE);
  curses = newterm(nullptr, file, file);
  if (!curses) curses = newterm("xterm", file, file);
  if (!curses) throw std::runtime_error("the terminal type is unknown");
  active = true;
  set_term(curses);
  raw();
  noecho();
  nonl();
  // Keys are read from the descriptor, never through curses; nor may curses skip painting
  // because it sees them waiting.
  typeahead(-1);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  curs_set(1);
  write_all(fd, kMetaSendsEscapeOn);

  for (int code = 0; code < 256; ++code) {
    glyph[code] = cp437_to_unicode(static_cast<std::uint8_t>(code));
    append_utf8(glyph_utf8[code], glyph[code]);
  }
  cup = string_cap("cup");
  const char* clear = string_cap("clear");
  const char* el = string_cap("el");
  const char* ed = string_cap("ed");
  // Writing the bottom-right cell scrolls a terminal that wraps at once; curses knows its ways
  // around that, and around a character type other than UTF-8.
  bool wraps_at_once = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  direct = cup && clear && !wraps_at_once && std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  if (direct) {
    ansi_cup = std::string_view(cup) == kAnsiCup;
    clear_seq = without_padding(clear);
    if (el) el_seq = without_padding(el);
    if (ed) ed_seq = without_padding(ed);
  }
}

void TerminalBackend::State::restore() {
  if (active) {
    endwin();
    write_all(fd, kMetaSendsEscapeOff);
    active = false;
  }
  if (have_saved) {
    ::tcsetattr(fd, TCSANOW, &saved);
    have_saved = false;
  }
  if (handlers) {
    for (int k = 0; k < kSignalCount; ++k) ::sigaction(kSignals[k], &old_actions[k], nullptr);
    handlers = false;
  }
  g_wake_fd = -1;
  for (int& w : wake) {
    if (w >= 0) ::close(w);
    w = -1;
  }
}

void TerminalBackend::State::redraw_all() {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resize_term(ws.ws_row, ws.ws_col);
  werase(stdscr);
  clearok(curscr, TRUE);
  shown_valid = false;
  notice = false;
}

void TerminalBackend::State::show_notice() {
  const std::string lines[] = {
      "Please make this window larger.",
      "VELK needs 80 x 25; it is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
  };
  werase(stdscr);
  // After direct painting curses' idea of the terminal is stale.
  if (direct) clearok(curscr, TRUE);
  int top = LINES / 2 - 1;
  for (int k = 0; k < 2; ++k) {
    std::string text = lines[k];
    // One short of the width, so that nothing is written into the last column.
    if (static_cast<int>(text.size()) > COLS - 1) text.resize(COLS > 1 ? COLS - 1 : 0);
    int col = (COLS - static_cast<int>(text.size())) / 2;
    if (top + k >= 0 && top + k < LINES) mvwaddnstr(stdscr, top + k, col, text.c_str(), static_cast<int>(text.size()));
  }
  curs_set(0);
  notice = true;
  shown_valid = false;
}

void TerminalBackend::State::paint() {
  if (!active || !have_want) return;
  if (LINES < kRows || COLS < kCols) {
    if (notice) return;
    show_notice();
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  if (notice) {
    werase(stdscr);
    notice = false;
  }
  if (direct) {
    paint_direct();
    return;
  }
  bool changed = !shown_valid;
  for (int r = 0; r < kRows; ++r) {
    int first = 0, last = kCols - 1;
    if (shown_valid) {
      while (first < kCols && shown.cells[r][first] == want.cells[r][first]) ++first;
      if (first == kCols) continue;
      while (shown.cells[r][last] == want.cells[r][last]) --last;
    }
    changed = true;
    cchar_t run[kCols];
    for (int c = first; c <= last; ++c) {
      wchar_t wc[2] = {static_cast<wchar_t>(cp437_to_unicode(want.cells[r][c])), 0};
      setcchar(&run[c - first], wc, A_NORMAL, 0, nullptr);
    }
    // Unlike adding characters one by one, this writes the bottom-right cell without an error
    // and without scrolling; doupdate() finds the way to show it on the terminal.
    mvwadd_wchnstr(stdscr, r, first, run, last - first + 1);
  }
  if (!changed && shown.row == want.row && shown.col == want.col) return;
  curs_set(1);
  shown = want;
  shown_valid = true;
  wmove(stdscr, want.row, want.col);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::State::move_to(int row, int col) {
  if (ansi_cup) {
    out += "\033[";
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(col + 1);
    out += 'H';
  } else if (const char* s = tiparm(cup, row, col)) {
    out += without_padding(s);
  }
}

void TerminalBackend::State::paint_direct() {
  bool full = !shown_valid;
  if (!full && shown.cells == want.cells && shown.row == want.row && shown.col == want.col) return;
  curs_set(1);
  out.clear();
  // The terminal's cursor (-1: not known): where the last screen left it, or home after a clear.
  int cur_row = shown.row, cur_col = shown.col;
  if (full) {
    out += clear_seq;
    cur_row = cur_col = 0;
  }
  auto shown_glyph = [&](int r, int c) { return full ? U' ' : glyph[shown.cells[r][c]]; };
  auto go = [&](int r, int c) {
    if (cur_row != r || cur_col != c) move_to(r, c);
    cur_row = r;
    cur_col = c;
  };
  int blank_below = kRows;  // the rows from here on are blank in `want`
  while (blank_below > 0 && blank_row(want, blank_below - 1)) --blank_below;
  // An unchanged stretch this short is cheaper written again than jumped over.
  constexpr std::size_t kJump = 6;
  bool rest_erased = false;
  for (int r = 0; r < kRows && !rest_erased; ++r) {
    const auto& w = want.cells[r];
    auto same = [&](int c) { return glyph[w[c]] == shown_glyph(r, c); };
    int blank_from = kCols;
    while (blank_from > 0 && glyph[w[blank_from - 1]] == U' ') --blank_from;
    for (int c = 0;;) {
      while (c < kCols && same(c)) ++c;
      if (c == kCols) break;
      if (c >= blank_from) {
        // The rest of the row, or of the screen, turns blank: erased when that is shorter.
        std::size_t cells = 0;
        for (int k = c; k < kCols; ++k) cells += !same(k);
        bool to_end = r + 1 >= blank_below && !ed_seq.empty();
        for (int rr = r + 1; to_end && rr < kRows; ++rr)
          for (int k = 0; k < kCols; ++k) cells += shown_glyph(rr, k) != U' ';
        const std::string& erase = to_end ? ed_seq : el_seq;
        if (!erase.empty() && cells > erase.size()) {
          go(r, c);
          out += erase;
          rest_erased = to_end;
          break;
        }
      }
      go(r, c);
      int end = c;
      for (int k = c; k < kCols;) {
        if (!same(k)) {
          end = ++k;
          continue;
        }
        std::size_t gap = 0;
        int g = k;
        for (; g < kCols && same(g) && gap <= kJump; ++g) gap += glyph_utf8[w[g]].size();
        if (g == kCols || gap > kJump || same(g)) break;
        k = g;
      }
      for (int k = c; k < end; ++k) out += glyph_utf8[w[k]];
      c = end;
      // After the last column the cursor waits to wrap; only addressing says where it is.
      cur_col = end < kCols ? end : -1;
    }
  }
  go(want.row, want.col);
  shown = want;
  shown_valid = true;
  // A terminal that has gone away fails with EIO: the write is given up, never retried.
  write_all(fd, out);
}

std::optional<std::uint8_t> TerminalBackend::State::read_byte() {
  using Clock = KeyDecoder::Clock;
  for (;;) {
    if (ended) return std::nullopt;
    if (g_stop) {
      end_input();
      return std::nullopt;
    }
    if (auto b = decoder.next()) return b;
    if (g_resized) {
      g_resized = 0;
      redraw_all();
    }
    auto now = Clock::now();
    decoder.tick(now);
    int timeout = -1;
    if (auto d = decoder.deadline()) {
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(*d - now).count();
      timeout = wait < 0 ? 0 : static_cast<int>(wait);
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    int ready = ::poll(fds, 2, 0);
    if (ready == 0) {
      // Nothing is waiting: this is the moment to show the screen.
      paint();
      ready = ::poll(fds, 2, timeout);
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      end_input();
      return std::nullopt;
    }
    if (fds[1].revents & POLLIN) {
      char sink[64];
      while (::read(wake[0], sink, sizeof sink) > 0) {
      }
    }
    if (fds[0].revents & POLLNVAL) {
      end_input();
      return std::nullopt;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), Clock::now());
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone (EIO after a hang-up) or closed its end.
        end_input();
        return std::nullopt;
      }
    }
  }
}

TerminalBackend::TerminalBackend() : st_(std::make_unique<State>()) { st_->start(); }

TerminalBackend::~TerminalBackend() = default;

std::optional<std::uint8_t> TerminalBackend::read_byte() { return st_->read_byte(); }

void TerminalBackend::present(const Screen& s) {
  st_->want = s;
  st_->have_want = true;
}

void TerminalBackend::finish(const Screen& last) {
  if (st_->finished) return;
  st_->finished = true;
  st_->restore();
  write_all(st_->fd, last_text(last));
}

}  // namespace velk
