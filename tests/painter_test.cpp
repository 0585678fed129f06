// The painter alone: screens in, bytes out, read back by a terminal emulator.

#include "platform/painter.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "console/cp437.h"
#include "platform/glyphs.h"

namespace velk {
namespace {

// Rows and columns count from 0 here and from 1 in the sequence, so 5, 5 becomes "\033[6;6H".
void ansi_move(std::string& out, int row, int col) {
  out += "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// The full set of abilities the tests start from. They empty a string to take an ability away, or
// fill in one that is not set here.
PaintCaps ansi_caps() {
  PaintCaps c;
  c.move = ansi_move;
  c.clear = "\033[H\033[2J";
  c.erase_line = "\033[K";
  c.erase_down = "\033[J";
  c.cursor_hidden = "\033[?25l";
  c.cursor_shown = "\033[?25h";
  c.glyphs = utf8_glyphs();
  return c;
}

// An 80x25 emulator that takes the painter's bytes.
class Emulator {
 public:
  explicit Emulator(bool utf8 = true) {
    vt_ = vterm_new(kRows, kCols);
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  // The destructor frees the terminal and its screen with it, so a copy would free the same one
  // twice.
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void take(const std::string& bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  char32_t at(int r, int c) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
    // The emulator reports 0 for a cell never written or erased. Taking it as a space makes an
    // erased cell equal to one overwritten with a blank, whichever way the painter chose.
    return cell.chars[0] == 0 ? U' ' : cell.chars[0];
  }
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// Where the emulator differs from the screen, for failure messages; empty when they agree.
std::string differences(const Emulator& e, const Screen& want) {
  std::string out;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      if (e.at(r, c) != cp437_to_unicode(want.cells[r][c]))
        out += "cell " + std::to_string(r) + "," + std::to_string(c) + "; ";
  if (e.cursor().row != want.row || e.cursor().col != want.col) out += "cursor";
  return out;
}

// Text that runs past the right edge is cut off, not wrapped. Each byte fills one cell as a code
// page 437 code, so UTF-8 text would not fit here.
void put(Screen& s, int row, int col, std::string_view text) {
  for (std::size_t k = 0; k < text.size() && col + k < kCols; ++k)
    s.cells[row][col + k] = static_cast<std::uint8_t>(text[k]);
}

// A framed screen, like the program's.
Screen framed() {
  Screen s;
  // Both loops stop short of the corners, which get their own codes below. Rows 23 and 24 stay
  // outside the frame.
  for (int c = 1; c < kCols - 1; ++c) s.cells[0][c] = s.cells[22][c] = 0xCD;
  for (int r = 1; r < 22; ++r) s.cells[r][0] = s.cells[r][kCols - 1] = 0xBA;
  s.cells[0][0] = 0xC9;
  s.cells[0][kCols - 1] = 0xBB;
  s.cells[22][0] = 0xC8;
  s.cells[22][kCols - 1] = 0xBC;
  put(s, 7, 32, "M  E  N  U");
  s.row = 23;
  return s;
}

// The next screen of a random walk: one to three of a few cells, a row's tail, the lower rows,
// the corner, a word or everything change, and the cursor moves.
Screen changed(Screen s, std::mt19937& rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Six in ten codes are printable ASCII. The others come from the whole range, so 0 and the
  // control codes turn up as cells too.
  auto code = [&] { return static_cast<std::uint8_t>(pick(0, 9) < 6 ? pick(0x20, 0x7E) : pick(0, 255)); };
  // Up to three changes are laid over each other, and a later one may overwrite an earlier one.
  for (int n = pick(1, 3); n > 0; --n) switch (pick(0, 6)) {
      case 0:
        for (int k = pick(1, 12); k > 0; --k) s.cells[pick(0, kRows - 1)][pick(0, kCols - 1)] = code();
        break;
      case 1: {
        int r = pick(0, kRows - 1);
        for (int c = pick(0, kCols - 1); c < kCols; ++c) s.cells[r][c] = ' ';
        break;
      }
      case 2:
        // Spaces or zeros are chosen anew for each row, so neighbouring rows may be blanked with
        // different codes.
        for (int r = pick(0, kRows - 1); r < kRows; ++r) s.cells[r].fill(pick(0, 1) ? ' ' : 0);
        break;
      case 3:
        s.cells[kRows - 1][kCols - 1] = code();
        s.cells[kRows - 1][kCols - 2] = code();
        break;
      // The text is 16 characters long and may start as far right as column 70, where its last six
      // are cut off.
      case 4: put(s, pick(0, kRows - 1), pick(0, kCols - 10), "   word   typed "); break;
      case 5:
        for (auto& row : s.cells)
          for (auto& cell : row) cell = code();
        break;
      // Leaves the cells alone; if this is the only change drawn, just the cursor moves.
      default: break;
    }
  s.row = pick(0, kRows - 1);
  s.col = pick(0, kCols - 1);
  return s;
}

struct CapsCase {
  const char* name;
  PaintCaps (*make)();
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const CapsCase& c, std::ostream* os) { *os << c.name; }

class PainterWalk : public ::testing::TestWithParam<CapsCase> {};

TEST_P(PainterWalk, TheTerminalAlwaysShowsTheLastScreenPainted) {
  // The fixed seed makes the walk repeatable, so a step that fails can be reached again.
  std::mt19937 rng(1996);
  Emulator e;
  Painter p(GetParam().make());
  Screen s = framed();
  for (int step = 0; step < 300; ++step) {
    std::string out;
    // True at steps 50, 147 and 244 of the 300, with a walked screen before and after each.
    if (step % 97 == 50) {
      // A resize: the terminal's contents are gone, and the notice stands for a while.
      p.forget();
      e.take("\033[H\033[2JAFTER A RESIZE");
      // The notice and the next screen go into the same string, so the emulator gets both at once
      // and must end up showing the screen alone.
      p.notice(20, 60, out);
    }
    p.paint(s, out);
    e.take(out);
    ASSERT_EQ(differences(e, s), "") << "step " << step;
    s = changed(s, rng);
  }
}

INSTANTIATE_TEST_SUITE_P(Painter, PainterWalk,
                         ::testing::Values(CapsCase{"Ansi", ansi_caps},
                                           CapsCase{"WithoutClear",
                                                    [] {
                                                      PaintCaps c = ansi_caps();
                                                      // An empty string stands for an ability the terminal
                                                      // lacks. The old contents must still go, after the
                                                      // simulated resize as well.
                                                      c.clear.clear();
                                                      return c;
                                                    }},
                                           CapsCase{"WithoutErasing",
                                                    [] {
                                                      PaintCaps c = ansi_caps();
                                                      c.erase_line.clear();
                                                      c.erase_down.clear();
                                                      return c;
                                                    }},
                                           CapsCase{"OtherAddressing",
                                                    [] {
                                                      PaintCaps c = ansi_caps();
                                                      // Ends in "f" instead of "H", which terminals take
                                                      // as the same move.
                                                      c.move = [](std::string& out, int row, int col) {
                                                        out += "\033[" + std::to_string(row + 1) + ";" +
                                                               std::to_string(col + 1) + "f";
                                                      };
                                                      return c;
                                                    }}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Painter, SendsOnlyTheChangedCellAndTheCursor) {
  Painter p(ansi_caps());
  Screen s = framed();
  std::string out;
  p.paint(s, out);
  EXPECT_TRUE(out.starts_with("\033[H\033[2J")) << out;
  out.clear();
  p.paint(s, out);
  // Painting the same screen again must send nothing, not even a cursor move.
  EXPECT_EQ(out, "");
  s.cells[5][5] = 'X';
  s.row = 2;
  s.col = 3;
  p.paint(s, out);
  // Cell 5,5 is addressed as 6;6. Writing it moves the cursor on, so the cursor is then sent to
  // its own place, 2,3.
  EXPECT_EQ(out, "\033[6;6HX\033[3;4H");
}

TEST(Painter, ABlankedTailIsErasedWhenThatIsShorter) {
  Painter p(ansi_caps());
  Screen s;
  put(s, 10, 10, "A LONG LINE OF TEXT THAT WILL GO AWAY AGAIN");
  put(s, 20, 10, "A LINE BELOW IT");
  std::string out;
  p.paint(s, out);
  out.clear();
  // Blanks columns 12 to 52, the end of the 43 characters that began at 10. The "A" stays, and the
  // blank at 11 is already right, so erasing starts at 12, sent as 13.
  put(s, 10, 12, std::string(41, ' '));
  p.paint(s, out);
  EXPECT_EQ(out, "\033[11;13H\033[K\033[1;1H");
  // With nothing below, to the end of the screen.
  out.clear();
  put(s, 20, 0, std::string(80, ' '));
  put(s, 10, 1, std::string(79, ' '));
  p.paint(s, out);
  // The "A" in column 10 is the first cell to change, and one erase from there clears the line in
  // row 20 as well.
  EXPECT_EQ(out, "\033[11;11H\033[J\033[1;1H");
}

TEST(Painter, TheNoticeHidesTheCursorAndTheNextScreenIsWhole) {
  Painter p(ansi_caps());
  Screen s = framed();
  std::string out;
  p.paint(s, out);
  out.clear();
  p.notice(20, 60, out);
  // Both lines are centred in 60 columns: (60 - 31) / 2 gives 14 and (60 - 34) / 2 gives 13, each
  // sent one higher. The call takes rows first, while the text names columns first.
  EXPECT_EQ(out,
            "\033[H\033[2J\033[10;15HPlease make this window larger.\033[11;14HVELK needs 80 x 25; it is 60 x 20."
            "\033[?25l");
  out.clear();
  p.paint(s, out);
  // No forget() is needed: the notice itself makes the next paint a full one, and the cursor is
  // shown again first.
  EXPECT_TRUE(out.starts_with("\033[?25h\033[H\033[2J")) << out;
}

// The bottom-right cell of a terminal that scrolls once it is written there (am without xenl).
struct CornerCase {
  const char* name;
  void (*adapt)(PaintCaps&);
  const char* sent;  // for the corner alone changed to '#', the cursor at the top left
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class PainterCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(PainterCorner, IsWrittenWithoutScrolling) {
  PaintCaps caps = ansi_caps();
  caps.scrolls_at_corner = true;
  GetParam().adapt(caps);
  Painter p(caps);
  Screen s;
  // A visible neighbour, because the inserting cases have to write it again.
  s.cells[kRows - 1][kCols - 2] = 'y';
  std::string out;
  p.paint(s, out);
  out.clear();
  s.cells[kRows - 1][kCols - 1] = '#';
  p.paint(s, out);
  EXPECT_EQ(out, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Painter, PainterCorner,
                         ::testing::Values(CornerCase{"MarginsOff",
                                                      [](PaintCaps& c) {
                                                        // Wrapping is off only around the one character and
                                                        // back on before the cursor moves.
                                                        c.margins_off = "\033[?7l";
                                                        c.margins_on = "\033[?7h";
                                                      },
                                                      "\033[25;80H\033[?7l#\033[?7h\033[1;1H"},
                                           CornerCase{"InsertCharacter", [](PaintCaps& c) { c.insert_char = "\033[@"; },
                                                      "\033[25;79H#\033[25;79H\033[@y\033[1;1H"},
                                           CornerCase{"InsertMode",
                                                      [](PaintCaps& c) {
                                                        // The '#' is written one column early, then 'y' is
                                                        // inserted in front of it and pushes it into the
                                                        // corner, so nothing is written in the last column
                                                        // itself.
                                                        c.insert_on = "\033[4h";
                                                        c.insert_off = "\033[4l";
                                                      },
                                                      "\033[25;79H#\033[25;79H\033[4hy\033[4l\033[1;1H"},
                                           // Left as it is rather than scroll the whole screen.
                                           CornerCase{"NoWayAround", [](PaintCaps&) {}, "\033[1;1H"}),
                         [](const auto& p) { return std::string(p.param.name); });

// A terminal that is not UTF-8: frames in its line-drawing set, which is left again before the
// cursor moves on and at the end of every screen.
TEST(Painter, LineDrawingIsSwitchedOnForTheFrameAndOffAfterIt) {
  PaintCaps caps = ansi_caps();
  caps.line_drawing_on = "\033(0";
  caps.line_drawing_off = "\033(B";
  // The lookup finds no byte for any character, so the frame depends on the string. Its pairs give
  // a line-drawing letter and the byte to send for it: four corners, a horizontal and a vertical
  // line.
  caps.glyphs = glyphs_for([](char32_t) { return std::nullopt; }, "jjkkllmmqqxx");
  Emulator e(false);
  Painter p(caps);
  Screen s = framed();
  std::string out;
  p.paint(s, out);
  e.take(out);
  // The screen holds double lines, but this set has only single ones, so those are expected.
  EXPECT_EQ(e.at(0, 0), U'┌');
  EXPECT_EQ(e.at(0, 40), U'─');
  EXPECT_EQ(e.at(0, 79), U'┐');
  EXPECT_EQ(e.at(10, 0), U'│');
  EXPECT_EQ(e.at(22, 79), U'┘');
  EXPECT_EQ(e.at(7, 32), U'M');
  // The set is left before the last move, which goes to row 23, sent as 24.
  EXPECT_TRUE(out.ends_with("\033(B\033[24;1H")) << out;
  // Every byte sent is ASCII.
  for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
}

}  // namespace
}  // namespace velk
