#include "store/golfer_name.h"

#include "console/frame.h"
#include "console/keys.h"
#include "console/wait.h"

namespace velk {
namespace {

const std::string kUnderscores(kMaxName, '_');

void draw_field_rest(Console& c) {
  c.locate_c(2, 39);
  c.write(kUnderscores + std::string(18, ' ') + box::kVertical);
  c.write(separator());
  c.write(bottom_border());
}

void draw_prompt(Console& c) {
  c.clear();
  c.write(top_border());
  c.write(content_row("   KEY IN: YOUR NAME(UP TO 22 CHARACTERS), "));
  c.write(content_row("   AND PRESS ENTER:              >>>>>" + kUnderscores));
  c.write(separator());
  c.write(bottom_border());
}

}  // namespace

GolferName held_name(std::string name) {
  if (name.size() > kMaxName) name.resize(kMaxName);
  name += ' ';
  return {name, static_cast<int16_t>(name.size())};
}

std::optional<GolferName> read_name(const Files& files) {
  auto content = files.read(kNameFile, 256);
  if (content.status != Files::Read::kOk || content.bytes.empty()) return std::nullopt;
  std::string line = content.bytes.substr(0, content.bytes.find('\n'));
  // A line end written on another system carries a CR, which would send the cursor to column 0.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (char& ch : line)
    if (ch == '\r' || ch == '\0') ch = ' ';
  return held_name(line);
}

std::optional<GolferName> get_name(Console& c, Files& files) {
  if (auto stored = read_name(files)) return stored;
  files.truncate(kNameFile);
  draw_prompt(c);
  int message_end = 0;  // the last row a too-long message reached
  for (;;) {
    c.locate_c(2, 39);
    auto line = c.read_line();
    if (!line) return std::nullopt;
    if (line->size() > kMaxName) {
      c.locate_c(5, 0);
      c.write(" Name: " + *line + " is too long, please try again");
      message_end = c.screen().row;
      draw_field_rest(c);
      continue;
    }
    c.locate_c(3, 0);
    c.write(bottom_border(13, {" PRESS: ", "F1", " - NAME IS CORRECT, ", "F2", " - RETYPE THE NAME "}, 14));
    c.write(std::string(242, ' '));
    // A long name's message can run past row 6; blank what it left there too.
    for (int r = 7; r <= message_end; ++r) {
      c.locate_c(r, 0);
      c.write(std::string(r == kRows - 1 ? kCols - 1 : kCols, ' '));
    }    int16_t k = wait_for(c, {kF1, kF2});
    if (k == kEndOfInput) return std::nullopt;
    if (k == kF2) {
      draw_field_rest(c);
      continue;
    }
    std::string error = files.replace(kNameFile, *line + '\n');
    if (!error.empty()) {
      // The name serves this run; the next run asks again.
      c.locate_c(5, 0);
      c.write(" The name could not be stored in name.fil (" + error + ").");
      c.locate_c(6, 0);
      c.write(" It is used for this run only. PRESS: F1 - GO ON");
      if (wait_for(c, {kF1}) == kEndOfInput) return std::nullopt;
    }
    return held_name(*line);
  }
}

}  // namespace velk
