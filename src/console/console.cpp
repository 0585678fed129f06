#include "console/console.h"

#include "console/keys.h"

namespace velk {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void Console::clear() {
  screen_.blank();
  screen_.row = 0;
  screen_.col = 0;
}

void Console::move_cursor(int row, int col) {
  // Positions outside the grid cannot arise from the screens; keep the cursor on it regardless.
  screen_.row = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
  screen_.col = col < 0 ? 0 : (col >= kCols ? kCols - 1 : col);
}

// On row 24 the grid scrolls instead: row 0 is lost, row 24 turns blank and the cursor stays on
// it.
void Console::newline() {
  screen_.col = 0;
  if (screen_.row < kRows - 1) {
    ++screen_.row;
    return;
  }
  for (int r = 0; r + 1 < kRows; ++r) screen_.cells[r] = screen_.cells[r + 1];
  screen_.cells[kRows - 1].fill(' ');
}

void Console::put(std::uint8_t byte) {
  if (byte == '\r') {
    screen_.col = 0;
  } else if (byte == '\n') {
    newline();
  } else {
    screen_.cells[screen_.row][screen_.col] = byte;
    // The wrap comes with the write, so an 80-cell row leaves the cursor at the start of the next
    // one, and filling the last cell of row 24 scrolls.
    if (++screen_.col == kCols) newline();
  }
}

void Console::write(std::string_view bytes) {
  for (char c : bytes) put(static_cast<std::uint8_t>(c));
}

void Console::back_one() {
  if (screen_.col > 0) {
    --screen_.col;
  } else if (screen_.row > 0) {
    --screen_.row;
    screen_.col = kCols - 1;
  }
}

std::optional<std::uint8_t> Console::next_byte() {
  if (ended_) return std::nullopt;
  backend_.present(screen_);
  auto b = backend_.read_byte();
  if (!b) ended_ = true;
  return b;
}

int16_t Console::get_key() {
  auto b = next_byte();
  if (!b) return kEndOfInput;
  // Ctrl-C ends the program at a key wait as it does while typing, as SIGINT does.
  if (*b == kCtrlC) {
    ended_ = true;
    return kEndOfInput;
  }
  if (*b != 0) return *b;
  // Only 0 announces an extended key; its scan code follows at once.
  auto scan = backend_.read_byte();
  if (!scan) {
    ended_ = true;
    return kEndOfInput;
  }
  return static_cast<int16_t>(128 + *scan);
}

bool Console::type_line() {
  std::string line;
  for (;;) {
    auto b = next_byte();
    if (!b) return false;
    if (*b == 0) {
      // An extended key does not belong to a typed line.
      if (!backend_.read_byte()) {
        ended_ = true;
        return false;
      }
      continue;
    }
    if (*b == '\r' || *b == '\n') {
      put('\r');
      put('\n');
      pending_ = line + '\n';
      return true;
    }
    // Ctrl-C ends a typed line as the console's line input did: by ending the program.
    if (*b == kCtrlC) {
      ended_ = true;
      return false;
    }
    if (*b == kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        back_one();
        put(' ');
        back_one();
      }
      continue;
    }
    std::uint8_t c = *b == '\t' ? ' ' : *b;
    if (c < 0x20 || line.size() >= kMaxLine) continue;
    line += static_cast<char>(c);
    put(c);
  }
}

std::optional<std::string> Console::read_word() {
  // Words that share a line answer successive calls: after "85 71.3" the second call returns 71.3
  // without waiting.
  for (;;) {
    std::size_t start = 0;
    while (start < pending_.size() && is_blank(pending_[start])) ++start;
    if (start < pending_.size()) {
      std::size_t end = start;
      while (end < pending_.size() && !is_blank(pending_[end])) ++end;
      std::string word = pending_.substr(start, end - start);
      pending_.erase(0, end);
      return word;
    }
    pending_.clear();
    if (!type_line()) return std::nullopt;
  }
}

std::optional<std::string> Console::read_line() {
  if (pending_.empty() && !type_line()) return std::nullopt;
  std::string line = pending_.substr(0, pending_.find('\n'));
  pending_.clear();
  return line;
}

}  // namespace velk
