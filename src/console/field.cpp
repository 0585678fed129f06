#include "console/field.h"

namespace velk {
namespace {

// The letter escapes of a typed field, tested on the word's first character.
enum class Escape { kNone, kMenu, kTerms, kQuit, kUse };

// `order` lists the field's letters in test order, as upper-case "M", "G", "Q", "U".
Escape escape_of(std::string_view word, std::string_view order) {
  if (word.empty()) return Escape::kNone;
  char first = word[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  for (char letter : order) {
    if (letter != first) continue;
    switch (letter) {
      case 'M': return Escape::kMenu;
      case 'G': return Escape::kTerms;
      case 'Q': return Escape::kQuit;
      case 'U': return Escape::kUse;
      default: break;
    }
  }
  return Escape::kNone;
}

}  // namespace

Exit read_field(Console& c, const Field& f) {
  for (;;) {
    c.move_cursor(f.row, f.col);
    auto word = f.whole_line ? c.read_line() : c.read_word();
    if (!word) return Exit::kQuit;
    bool taken = false;
    switch (escape_of(*word, f.escapes)) {
      case Escape::kMenu: return Exit::kMenu;
      case Escape::kTerms: return Exit::kTerms;
      case Escape::kQuit: return Exit::kQuit;
      case Escape::kUse: taken = f.use_last && f.use_last(); break;
      case Escape::kNone: taken = f.parse(*word); break;
    }
    if (taken) return Exit::kDone;
    Message m = f.message(*word);
    if (m.row >= 0) c.move_cursor(m.row, m.col);
    c.write(m.text);
    if (f.refused) f.refused();
    if (f.width > 0) {
      c.move_cursor(f.row, f.col);
      c.write(std::string(static_cast<std::size_t>(f.width), ' '));
    }
  }
}

}  // namespace velk
