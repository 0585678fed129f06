#include "store/scores_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/format.h"

namespace velk {
namespace {

// The loader's line buffer held 49 characters; nothing the system writes comes near that.
constexpr std::size_t kLineTaken = 49;
// Twenty lines of the system's own are under 1 KiB; a file far beyond that is not a history.
constexpr std::size_t kReadLimit = 64 * 1024;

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

std::string empty_file() {
  std::string all;
  for (int n = 0; n < kSlots; ++n) all += empty_line();
  return all;
}

// The file is as this object last saw it: nothing stored since by anyone else.
bool same(const Files::Content& now, const Files::Content& seen) {
  if (now.status != seen.status) return false;
  if (now.status == Files::Read::kMissing) return true;
  // Beyond the bytes read, a file of the same size is taken as the same: no history is that long.
  return now.status == Files::Read::kOk && now.bytes == seen.bytes && now.truncated == seen.truncated &&
         now.size == seen.size;
}

}  // namespace

std::string stored_line(const Round& s) {
  return format("%2d %2d %2d %d  %.1f  %d %5.2f\n", s.year, s.month, s.day, s.score, s.rating, s.slope,
                s.differential);
}

std::string empty_line() {
  const Round& e = kEmptySlot;
  return format("%d %d %d %d %.1f %d %5.2f\n", e.year, e.month, e.day, e.score, e.rating, e.slope, e.differential);
}

bool parse_line(std::string_view line, Round& out) {
  std::string buf(line.substr(0, kLineTaken));
  // A NUL ends the text, as it would in the line buffer.
  buf.resize(std::strlen(buf.c_str()));
  const char* p = buf.c_str();
  Round s{};
  if (!parse_int16(p, s.year) || !parse_int16(p, s.month) || !parse_int16(p, s.day) || !parse_int16(p, s.score) ||
      !parse_float(p, s.rating) || !parse_int16(p, s.slope) || !parse_float(p, s.differential))
    return false;
  // Storing writes every digit of a number: a round whose stored line would be longer than the
  // loader takes would be lost at the next load.
  if (stored_line(s).size() > kLineTaken + 1) return false;
  out = s;
  return true;
}

History ScoresFile::load() {
  History history = empty_history();
  damaged_ = false;
  unreadable_.clear();
  auto content = files_.read(kName, kReadLimit);
  if (content.status == Files::Read::kMissing) {
    // A first run: the empty history is the file. If it cannot be made, storing says why later;
    // if another window made it first, that one is read.
    seen_ = content;
    if (put(empty_file()).outcome != Stored::Outcome::kChangedByAnother) return history;
    content = files_.read(kName, kReadLimit);
  }
  seen_ = content;
  if (content.status == Files::Read::kMissing) return history;
  if (content.status == Files::Read::kFailed) {
    unreadable_ = content.error;
    return history;
  }
  std::string_view rest = content.bytes;
  for (int n = 0; n < kSlots; ++n) {
    if (rest.empty()) {
      damaged_ = true;
      break;
    }
    std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!parse_line(line, history[n])) {
      history[n] = kEmptySlot;
      damaged_ = true;
    }
  }
  if (content.truncated || !blank_only(rest)) damaged_ = true;
  return history;
}

Stored ScoresFile::put(const std::string& bytes) {
  // Short enough for one row of the notice, whose next row says that nothing changed.
  if (!unreadable_.empty()) return {Stored::Outcome::kFailed, "the file could not be read (" + unreadable_ + ")"};
  if (!seen_) return {Stored::Outcome::kChangedByAnother, "it was not read before storing"};
  Files::Replace how;
  how.read_limit = kReadLimit;
  how.unchanged = [this](const Files::Content& now) { return same(now, *seen_); };
  if (damaged_) how.backup = kBackup;
  Stored s = files_.store(kName, bytes, how);
  if (s.written()) {
    damaged_ = false;
    Files::Content now;
    now.status = Files::Read::kOk;
    now.bytes = bytes;
    now.size = bytes.size();
    seen_ = now;
  }
  return s;
}

Stored ScoresFile::save(const History& history) {
  std::string all;
  for (const Round& s : history) all += stored_line(s);
  return put(all);
}

Stored ScoresFile::save_empty() { return put(empty_file()); }

}  // namespace velk
