#include "store/scores_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/format.h"
#include "base/text.h"
#include "model/slots.h"

namespace velk {
namespace {

// The loader's line buffer held 49 characters; nothing the system writes comes near that.
constexpr std::size_t kLineTaken = 49;

bool parse_int16(const char*& p, int16_t& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT16_MIN || v > INT16_MAX) return false;
  out = static_cast<int16_t>(v);
  p = end;
  return true;
}

bool parse_float(const char*& p, float& out) {
  char* end = nullptr;
  float v = std::strtof(p, &end);
  if (end == p || !std::isfinite(v)) return false;
  out = v;
  p = end;
  return true;
}

bool blank_only(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return false;
  return true;
}

}  // namespace

std::string stored_line(const Round& round) {
  return format("%2d %2d %2d %d  %.1f  %d %5.2f\n", round.date.year, round.date.month, round.date.day, round.score,
                round.rating, round.slope, round.differential);
}

std::string empty_line() {
  const Round& e = kEmptySlot;
  return format("%d %d %d %d %.1f %d %5.2f\n", e.date.year, e.date.month, e.date.day, e.score, e.rating, e.slope,
                e.differential);
}

bool parse_line(std::string_view line, Round& out) {
  // The C library's readers end at a NUL, as the text in the line buffer would.
  const std::string buf(line.substr(0, kLineTaken));
  const char* p = buf.c_str();
  Round s{};
  if (!parse_int16(p, s.date.year) || !parse_int16(p, s.date.month) || !parse_int16(p, s.date.day) ||
      !parse_int16(p, s.score) || !parse_float(p, s.rating) || !parse_int16(p, s.slope) ||
      !parse_float(p, s.differential))
    return false;
  // Storing writes every digit of a number: a round whose stored line would be longer than the
  // loader takes would be lost at the next load.
  if (stored_line(s).size() > kLineTaken + 1) return false;
  out = s;
  return true;
}

Slots ScoresFile::load() {
  Slots history = empty_slots();
  load_ = ScoresLoad{};
  const Files::Content& content = file_.read();
  load_.status = content.status;
  damaged_ = false;
  if (content.status == Files::Read::kFailed) load_.unreadable = content.error;
  if (content.status != Files::Read::kOk) return history;
  std::string_view rest = content.bytes;
  // A byte order mark of UTF-16 says what the lines that do not read are; lines that do read
  // are rounds whatever came before them.
  const bool utf16_mark = rest.starts_with("\xFF\xFE") || rest.starts_with("\xFE\xFF");
  // An editor's byte order mark; the line ends' carriage returns are blanks to the reader.
  rest = without_utf8_mark(rest);
  auto next_line = [&rest] {
    const std::size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    return line;
  };
  for (int slot = 0; slot < kSlots; ++slot) {
    if (rest.empty()) {
      load_.short_file = true;
      break;
    }
    if (!parse_line(next_line(), history[slot])) {
      history[slot] = kEmptySlot;
      load_.bad_lines.push_back(slot + 1);
    }
  }
  for (int number = kSlots + 1; !rest.empty(); ++number)
    if (!blank_only(next_line())) load_.extra_lines.push_back(number);
  load_.too_large = content.truncated;
  load_.utf16 = utf16_mark && count_rounds(history) == 0;
  damaged_ = load_.damaged();
  return history;
}

std::string lost_lines_text(const ScoresLoad& load, const std::string& shown_path) {
  std::string t;
  if (load.utf16)
    return "velk: " + shown_path + ": it is written in UTF-16, which VELK does not read; its rounds are left out\n";
  for (int line : load.bad_lines)
    t += format("velk: %s:%d: this line does not read as a round; it is left out\n", shown_path.c_str(), line);
  // Past the twentieth, a file may hold any number of lines: they are named together.
  if (load.extra_lines.size() == 1)
    t += format("velk: %s:%d: a line past the twentieth; it is left out\n", shown_path.c_str(), load.extra_lines[0]);
  else if (!load.extra_lines.empty())
    t += format("velk: %s:%d: %zu lines from here on are past the twentieth; they are left out\n", shown_path.c_str(),
                load.extra_lines[0], load.extra_lines.size());
  if (load.too_large)
    t += format("velk: %s: it is larger than %zu KiB; what lies past that is left out\n", shown_path.c_str(),
                kScoresReadLimit / 1024);
  return t;
}

Stored ScoresFile::make_if_missing() {
  if (!file_.read_yet() || file_.status() != Files::Read::kMissing) return {Stored::Outcome::kStored, {}};
  return put(empty_text());
}

Stored ScoresFile::put(const std::string& bytes) {
  const bool lost_lines = load_.lost_lines();
  Stored s = file_.store(bytes, damaged_);
  if (s.written()) {
    if (!s.backup.empty())
      backup_reasons_.push_back(lost_lines ? "held lines that do not read as rounds" : "held fewer than twenty lines");
    damaged_ = false;
  }
  return s;
}

std::string ScoresFile::text_of(const Slots& history) {
  std::string all;
  for (const Round& round : history) all += stored_line(round);
  return all;
}

std::string ScoresFile::empty_text() {
  std::string all;
  for (int n = 0; n < kSlots; ++n) all += empty_line();
  return all;
}

Stored ScoresFile::save(const Slots& history) { return put(text_of(history)); }

Stored ScoresFile::save_empty() { return put(empty_text()); }

}  // namespace velk
