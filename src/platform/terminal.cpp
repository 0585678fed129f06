#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "base/fd_write.h"
#include "platform/glyphs.h"
#include "platform/key_decoder.h"
#include "platform/painter.h"
#include "platform/signals.h"
#include "platform/terminal_setup.h"

namespace velk {
namespace {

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

// Keys as bytes, one at a time, nothing echoed, no signal keys, no flow control, CR kept apart
// from LF. Output is left as it was.
termios raw_modes(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

// Alt must reach the program as an Escape prefix: without it xterm sends Alt-Q as the character
// ñ. xterm leaves that to its metaSendsEscape mode, 1036, which VELK switches on only where the
// terminal says it is off (DECRQM answered with 2), and then back off at the end. Found by trial:
// xterm answers 1 or 2 as configured; VTE (GNOME Terminal, xfce4-terminal, lxterminal) answers 1,
// its default; rxvt-unicode, tmux and screen do not answer and send Escape prefixes anyway.
// The Linux console sends them too, and would print the query's final "p": it is not asked.
constexpr std::string_view kAskMetaSendsEscape = "\033[?1036$p";
constexpr std::string_view kMetaSendsEscapeOn = "\033[?1036h";
constexpr std::string_view kMetaSendsEscapeOff = "\033[?1036l";
constexpr int kMetaSendsEscape = 1036;
constexpr int kModeReset = 2;

}  // namespace

struct TerminalBackend::State {
  int fd = -1;
  bool own_fd = false;
  termios saved{};
  bool have_saved = false;
  std::optional<SignalCatcher> signals;
  TerminalSetup setup;
  std::optional<Painter> painter;
  KeyDecoder decoder;
  std::string out;       // what the next write sends: the set-up, then each screen
  bool entered = false;  // the terminal shows the program's screen
  bool finished = false;
  bool ended = false;

  enum class Meta { kNotAsked, kAsked, kLeftAlone, kSwitchedOn };
  Meta meta = Meta::kNotAsked;

  Screen want;
  bool have_want = false;
  int rows = kRows, cols = kCols;
  bool notice = false;  // the too-small notice stands

  ~State() {
    restore();
    if (own_fd && fd >= 0) ::close(fd);
  }
  void start();
  void restore();
  bool too_small() const { return rows < kRows || cols < kCols; }
  void measure();
  void flush();
  void paint();
  void take_reports();
  std::optional<std::uint8_t> read_byte();
  void end_input() {
    ended = true;
    decoder.reset();
  }
};

void TerminalBackend::State::start() {
  Charset charset = terminal_charset();
  fd = open_terminal(own_fd);
  // Before anything changes: a terminal that cannot be used is left untouched.
  setup = set_up_terminal(charset);
  painter.emplace(setup.caps);
  if (setup.high_bytes) decoder.use_single_bytes(*setup.high_bytes);

  signals.emplace();
  have_saved = ::tcgetattr(fd, &saved) == 0;
  if (have_saved) {
    termios raw = raw_modes(saved);
    ::tcsetattr(fd, TCSANOW, &raw);
  }
  measure();
  // Sent with the first screen, in one write.
  out = setup.enter;
  if (!setup.linux_console) {
    out += kAskMetaSendsEscape;
    meta = Meta::kAsked;
  }
}

void TerminalBackend::State::restore() {
  if (entered) {
    std::string bye;
    painter->show_cursor(bye);
    bye += setup.leave;
    if (meta == Meta::kSwitchedOn) bye += kMetaSendsEscapeOff;
    write_all(fd, bye);
    entered = false;
  }
  out.clear();
  if (have_saved) {
    ::tcsetattr(fd, TCSANOW, &saved);
    have_saved = false;
  }
  signals.reset();
}

void TerminalBackend::State::measure() {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
}

void TerminalBackend::State::flush() {
  if (out.empty()) return;
  // A terminal that has gone away fails with EIO: the write is given up, never retried.
  write_all(fd, out);
  out.clear();
  entered = true;
}

void TerminalBackend::State::paint() {
  if (!have_want) return;
  if (too_small()) {
    if (!notice) painter->notice(rows, cols, out);
    notice = true;
  } else {
    notice = false;
    painter->paint(want, out);
  }
  flush();
}

void TerminalBackend::State::take_reports() {
  while (auto r = decoder.mode_report()) {
    if (r->mode != kMetaSendsEscape || meta != Meta::kAsked) continue;
    if (r->value == kModeReset) {
      // At once: keys that came with the answer may end the program before the next screen.
      out += kMetaSendsEscapeOn;
      flush();
      meta = Meta::kSwitchedOn;
    } else {
      meta = Meta::kLeftAlone;
    }
  }
}

std::optional<std::uint8_t> TerminalBackend::State::read_byte() {
  using Clock = KeyDecoder::Clock;
  for (;;) {
    if (ended) return std::nullopt;
    if (stop_requested()) {
      end_input();
      return std::nullopt;
    }
    if (auto b = decoder.next()) return b;
    if (signals->take_resize()) {
      measure();
      painter->forget();
      notice = false;
    }
    auto now = Clock::now();
    decoder.tick(now);
    int timeout = -1;
    if (auto d = decoder.deadline()) {
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(*d - now).count();
      timeout = wait < 0 ? 0 : static_cast<int>(wait);
    }
    pollfd fds[3] = {{fd, POLLIN, 0}, {signals->resize_fd(), POLLIN, 0}, {stop_fd(), POLLIN, 0}};
    int ready = ::poll(fds, 3, 0);
    if (ready == 0) {
      // Nothing is waiting: this is the moment to show the screen.
      paint();
      ready = ::poll(fds, 3, timeout);
    }
    if (ready < 0) {
      if (errno == EINTR) continue;
      end_input();
      return std::nullopt;
    }
    // A resize is taken before the keys that came with it.
    if (fds[1].revents & POLLIN) continue;
    if (fds[0].revents & POLLNVAL) {
      end_input();
      return std::nullopt;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), Clock::now());
        take_reports();
        // Keys typed while the notice stands would act unseen.
        if (too_small())
          while (decoder.next()) {
          }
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
  // The last screen's non-blank rows on the normal screen, in the terminal's own characters.
  std::string text = st_->setup.clear;
  const GlyphTable& glyphs = st_->setup.caps.glyphs;
  for (int r = 0; r < kRows; ++r) {
    std::string row;
    std::size_t used = 0;
    for (int c = 0; c < kCols; ++c) {
      const Glyph& g = glyphs[last.cells[r][c]];
      row += g.line_drawing ? std::string(1, nearest_ascii(last.cells[r][c])) : g.bytes;
      if (g.bytes != " ") used = row.size();
    }
    row.resize(used);
    if (!row.empty()) text += row + "\r\n";
  }
  write_all(st_->fd, text);
}

}  // namespace velk
