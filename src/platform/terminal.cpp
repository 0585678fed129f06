#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <string>
#include <string_view>

#include "base/fd_write.h"
#include "base/unique_fd.h"
#include "console/keys.h"
#include "platform/glyphs.h"
#include "platform/key_decoder.h"
#include "platform/painter.h"
#include "platform/signals.h"
#include "platform/terminal_setup.h"

namespace velk {
namespace {

// The controlling terminal, opened for the program into `opened`; else the standard
// descriptor that is one.
int open_terminal(UniqueFd& opened) {
  opened.reset(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (opened) return opened.get();
  if (::isatty(STDIN_FILENO)) return STDIN_FILENO;
  return STDOUT_FILENO;
}

// The same terminal again, for reading without waiting, into `opened`; else `fd` itself.
int open_for_reading(int fd, UniqueFd& opened) {
  const char* name = ::ttyname(fd);
  opened.reset(name ? ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1);
  return opened ? opened.get() : fd;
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
// Every terminal answers the primary device attributes query, and answers in order: once its
// answer is in, nothing more is owed for the question before it.
constexpr std::string_view kAskDeviceAttributes = "\033[c";
// How long the end waits for answers still owed, which would otherwise reach the shell: a
// terminal answers within a round trip; one that never answers costs no more than this.
constexpr std::chrono::milliseconds kAnswerWait{100};
constexpr std::string_view kMetaSendsEscapeOn = "\033[?1036h";
constexpr std::string_view kMetaSendsEscapeOff = "\033[?1036l";
constexpr int kMetaSendsEscape = 1036;
constexpr int kModeReset = 2;

}  // namespace

struct TerminalBackend::State {
  // What the program opened itself, closed last.
  UniqueFd opened_fd, opened_in_fd;
  int fd = -1;
  // The same terminal for reading, without waiting: what poll() found may be gone by the time
  // it is read (a shell reads it while the program is stopped), and a read that waited then
  // would not see the signals.
  int in_fd = -1;
  termios saved{};
  bool have_saved = false;
  std::optional<SignalCatcher> signals;
  TerminalSetup setup;
  std::optional<Painter> painter;
  KeyDecoder decoder;
  std::string out;                  // what the next write sends: the set-up, then each screen
  bool entered = false;             // the terminal shows the program's screen
  bool asking = false;              // `out` holds the questions to the terminal
  bool answers_due = false;         // the questions have been sent, and their closing answer is not in
  std::deque<std::uint8_t> passed;  // keys let through while the too-small notice stands
  bool finished = false;
  bool ended = false;

  enum class Meta { kNotAsked, kAsked, kLeftAlone, kSwitchedOn };
  Meta meta = Meta::kNotAsked;

  Screen want;
  bool have_want = false;
  int rows = kRows, cols = kCols;
  bool notice = false;  // the too-small notice stands

  ~State() { restore(); }
  void start();
  void take_over();
  void leave();
  void restore();
  void suspend();
  void bye_on_signal();
  void await_answers();
  void keep_only_quit();
  bool too_small() const { return rows < kRows || cols < kCols; }
  void measure();
  void flush();
  void paint();
  void take_reports();
  std::optional<std::uint8_t> read_byte();
  void take_signals();
  int poll_timeout();
  bool await_input(int timeout);
  bool take_input();
  void end_input() {
    ended = true;
    decoder.reset();
  }
};

void TerminalBackend::State::start() {
  Charset charset = terminal_charset();
  fd = open_terminal(opened_fd);
  in_fd = open_for_reading(fd, opened_in_fd);
  // Before anything changes: a terminal that cannot be used is left untouched.
  setup = set_up_terminal(charset, fd);
  painter.emplace(setup.caps);
  if (setup.high_bytes) decoder.use_single_bytes(*setup.high_bytes);

  signals.emplace();
  take_over();
  // Sent with the first screen, in one write.
  out = setup.enter;
  if (!setup.linux_console) {
    out += kAskMetaSendsEscape;
    out += kAskDeviceAttributes;
    meta = Meta::kAsked;
    asking = true;
  }
}

// The keys in raw modes, and what a signal that ends the program must undo.
void TerminalBackend::State::take_over() {
  have_saved = ::tcgetattr(fd, &saved) == 0;
  if (have_saved) {
    termios raw = raw_modes(saved);
    ::tcsetattr(fd, TCSANOW, &raw);
    restore_on_signal(fd, saved, "");
  }
  measure();
}

// What a signal handler sends to leave the program's screen: line drawing off and the cursor
// shown whatever the painter was doing when it came.
void TerminalBackend::State::bye_on_signal() {
  if (!have_saved) return;
  std::string bye = setup.caps.line_drawing_off + setup.caps.cursor_shown + setup.leave;
  if (meta == Meta::kSwitchedOn) bye += kMetaSendsEscapeOff;
  restore_on_signal(fd, saved, bye);
}

void TerminalBackend::State::await_answers() {
  if (!answers_due) return;
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + kAnswerWait;
  while (answers_due) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{in_fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[256];
    ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), KeyDecoder::Clock::now());
    if (decoder.take_device_attributes()) answers_due = false;
  }
  // Nothing read here is for the program any more, answers and keys alike.
  answers_due = false;
  if (meta == Meta::kAsked) meta = Meta::kLeftAlone;
  while (decoder.mode_report()) {
  }
  decoder.reset();
  while (decoder.next()) {
  }
}

// Gives the terminal back as it was, the signal catcher aside.
void TerminalBackend::State::leave() {
  if (entered) {
    std::string bye;
    painter->show_cursor(bye);
    bye += setup.leave;
    if (meta == Meta::kSwitchedOn) bye += kMetaSendsEscapeOff;
    write_all(fd, bye);
    entered = false;
  }
  out.clear();
  asking = false;
  // Still in raw modes: an answer owed is read here, not by the shell after the program.
  await_answers();
  if (have_saved) {
    ::tcsetattr(fd, TCSANOW, &saved);
    have_saved = false;
  }
  nothing_to_restore();
}

void TerminalBackend::State::restore() {
  leave();
  signals.reset();
}

// SIGTSTP: the terminal as the shell had it, the program stopped, and once it runs again the
// terminal taken over once more and the whole screen drawn anew.
void TerminalBackend::State::suspend() {
  leave();
  signals->stop_now();
  signals->take_continued();
  if (stop_requested()) return;
  take_over();
  out = setup.enter;
  if (meta == Meta::kSwitchedOn) out += kMetaSendsEscapeOn;
  painter->forget();
  notice = false;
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
  // What a signal undoes is known before the terminal is changed: undoing what was not done
  // yet costs nothing.
  entered = true;
  bye_on_signal();
  write_all(fd, out);
  out.clear();
  if (asking) answers_due = true;
  asking = false;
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
      meta = Meta::kSwitchedOn;
      flush();
    } else {
      meta = Meta::kLeftAlone;
    }
  }
  if (decoder.take_device_attributes()) {
    answers_due = false;
    // Answered after the mode question, which went unanswered: nothing is changed.
    if (meta == Meta::kAsked) meta = Meta::kLeftAlone;
  }
}

std::optional<std::uint8_t> TerminalBackend::State::read_byte() {
  for (;;) {
    if (ended) return std::nullopt;
    if (stop_requested()) {
      end_input();
      return std::nullopt;
    }
    if (signals->take_suspend()) {
      suspend();
      continue;
    }
    if (!passed.empty()) {
      std::uint8_t b = passed.front();
      passed.pop_front();
      return b;
    }
    if (auto b = decoder.next()) return b;
    take_signals();
    if (!await_input(poll_timeout())) {
      end_input();
      return std::nullopt;
    }
  }
}

void TerminalBackend::State::take_signals() {
  if (signals->take_continued()) {
    // Stopped and continued by another than SIGTSTP: whoever had the terminal meanwhile may
    // have changed its modes and its screen.
    if (have_saved) {
      termios raw = raw_modes(saved);
      ::tcsetattr(fd, TCSANOW, &raw);
    }
    measure();
    painter->forget();
    notice = false;
  }
  if (signals->take_resize()) {
    measure();
    painter->forget();
    notice = false;
  }
}

// How long a wait for input may last: until an unfinished Escape lapses, or for ever (-1).
int TerminalBackend::State::poll_timeout() {
  const auto now = KeyDecoder::Clock::now();
  decoder.tick(now);
  const std::optional<KeyDecoder::Time> d = decoder.deadline();
  if (!d) return -1;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*d - now).count();
  return wait < 0 ? 0 : static_cast<int>(wait);
}

// Waits for the terminal or a signal, for at most `timeout` ms, showing the screen first when
// nothing is waiting, and takes what the terminal sent. False once the input has ended.
bool TerminalBackend::State::await_input(int timeout) {
  pollfd fds[3] = {{in_fd, POLLIN, 0}, {signals->wake_fd(), POLLIN, 0}, {stop_fd(), POLLIN, 0}};
  int ready = ::poll(fds, 3, 0);
  if (ready == 0) {
    // Nothing is waiting: this is the moment to show the screen.
    paint();
    ready = ::poll(fds, 3, timeout);
  }
  if (ready < 0) return errno == EINTR;
  // A resize (or a stop, or a continue) is taken before the keys that came with it.
  if (fds[1].revents & POLLIN) return true;
  if (fds[0].revents & POLLNVAL) return false;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) return take_input();
  return true;
}

// Reads what the terminal sent into the decoder. False when the terminal is gone (EIO after a
// hang-up) or closed its end.
bool TerminalBackend::State::take_input() {
  char buf[256];
  const ssize_t n = ::read(in_fd, buf, sizeof buf);
  if (n > 0) {
    decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), KeyDecoder::Clock::now());
    take_reports();
    if (too_small()) keep_only_quit();
    return true;
  }
  return n != 0 && (errno == EINTR || errno == EAGAIN);
}

// Keys typed while the too-small notice stands would act unseen, all but Alt-Q and Ctrl-C: the
// window may be one that cannot be made larger, and quitting is what the screen beneath would do
// with them.
void TerminalBackend::State::keep_only_quit() {
  while (auto b = decoder.next()) {
    if (*b == kCtrlC) passed.push_back(*b);
    if (*b != 0) continue;
    auto scan = decoder.next();
    if (scan && *scan == scan_code(kAltQ)) {
      passed.push_back(0);
      passed.push_back(*scan);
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
