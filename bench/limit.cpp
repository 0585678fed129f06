// The physical limit of a program that shows VELK's first screen: the exact bytes VELK sends
// for it (captured from VELK itself), in one write, then keys. Linked statically, it does
// nothing else: x toggles one cell, q quits.

#include <termios.h>
#include <unistd.h>

#include "menu_bytes.h"  // kMenu: generated from the captured bytes

namespace {

bool write_all(const char* p, ssize_t n) {
  while (n > 0) {
    ssize_t k = ::write(STDOUT_FILENO, p, static_cast<size_t>(n));
    if (k <= 0) return false;
    p += k;
    n -= k;
  }
  return true;
}

}  // namespace

int main() {
  termios saved{}, raw{};
  bool modes = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (modes) {
    raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  write_all(kMenu, sizeof kMenu - 1);
  bool mark = false;
  char keys[64];
  for (ssize_t n; (n = ::read(STDIN_FILENO, keys, sizeof keys)) > 0;) {
    for (ssize_t k = 0; k < n; ++k) {
      if (keys[k] == 'q') {
        if (modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        return 0;
      }
      if (keys[k] == 'x') {
        mark = !mark;
        // A blank cell inside the frame, then the cursor back where the menu leaves it.
        write_all(mark ? "\033[6;41H*\033[24;1H" : "\033[6;41H \033[24;1H", 16);
      }
    }
  }
  if (modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
