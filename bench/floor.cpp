// The least a full-screen ncursesw program does: one 80x25 double-line frame, then keys.
// q quits; f repaints every cell (frame and inside swap places); any other key toggles one cell.

#include <clocale>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;

cchar_t glyph(wchar_t c) {
  cchar_t cc;
  wchar_t s[2] = {c, 0};
  setcchar(&cc, s, A_NORMAL, 0, nullptr);
  return cc;
}

// A run of cells, like the program under test writes its rows: the bottom-right cell needs no
// scrolling this way.
void row(int r, wchar_t left, wchar_t mid, wchar_t right) {
  cchar_t cells[kCols];
  cells[0] = glyph(left);
  for (int c = 1; c < kCols - 1; ++c) cells[c] = glyph(mid);
  cells[kCols - 1] = glyph(right);
  mvadd_wchnstr(r, 0, cells, kCols);
}

void frame(bool inverted) {
  wchar_t in = inverted ? L'═' : L' ';
  wchar_t side = inverted ? L' ' : L'║';
  row(0, L'╔', inverted ? L' ' : L'═', L'╗');
  for (int r = 1; r < kRows - 1; ++r) row(r, side, in, side);
  row(kRows - 1, L'╚', inverted ? L' ' : L'═', L'╝');
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // keys as bytes, as the program under test reads them
  bool inverted = false, mark = false;
  frame(inverted);
  move(1, 1);
  refresh();
  for (;;) {
    int k = getch();
    if (k == ERR || k == 'q') break;
    if (k == 'f') {
      inverted = !inverted;
      frame(inverted);
    } else {
      mark = !mark;
      mvaddch(kRows / 2, kCols / 2, mark ? '*' : ' ');
    }
    move(1, 1);
    refresh();
  }
  endwin();
  return 0;
}
