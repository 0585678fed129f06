/*
 * Turns the CSV text of a tee file into tees and back, and loads and saves that file through a
 * CheckedFile. Reading goes record by record: what does not read as a tee is noted in a TeeLoad
 * and left out, and the rest is kept. The TeeLoad of the last load also tells the next save
 * whether the file on disk was damaged, so it has to outlive the load.
 */
#include "store/tee_file.h"

#include <utility>

#include "base/csv.h"
#include "base/format.h"
#include "base/text.h"
#include "model/tee_text.h"

namespace velk {
namespace {

std::string_view trimmed_view(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Blanks around a name and the case of ASCII letters do not matter. Only the file's side is
// lowered, so kTeeHeader itself must stay in lower case to match at all.
bool is_tee_header(std::span<const std::string_view> fields) {
  std::string joined;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    joined += k ? "," : "";
    for (char ch : trimmed_view(fields[k])) joined += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
  }
  return joined == kTeeHeader;
}

void note(TeeLoad& load, int line, std::string why) {
  load.bad_lines.push_back(line);
  load.faults.push_back(std::move(why));
}

}  // namespace

std::vector<Tee> read_tees(std::string_view text, TeeLoad& load) {
  std::vector<Tee> tees;
  bool first = true;
  const auto fault = each_csv_record(without_utf8_mark(text), [&](int line, std::span<const std::string_view> fields) {
    // The first record is taken as the header even when it does not match, so it never becomes a
    // tee; the records after it are still read.
    if (std::exchange(first, false)) {
      if (!is_tee_header(fields))
        note(load, line, "the first line is not the header " + std::string(kTeeHeader.substr(0, 58)) + "...");
      return;
    }
    std::vector<std::string_view> f;
    for (std::string_view v : fields) f.push_back(trimmed_view(v));
    Tee t;
    if (std::string why = tee_of(f, t); !why.empty()) {
      note(load, line, std::move(why));
      return;
    }
    tees.push_back(std::move(t));
  });
  if (fault) note(load, fault->line, fault->what);
  return tees;
}

std::string tees_text(std::span<const Tee> tees) {
  std::string t = std::string(kTeeHeader) + "\r\n";
  for (const Tee& tee : tees) t += tee_line(tee) + "\r\n";
  return t;
}

std::string tees_lost_text(const TeeLoad& load, const std::string& shown_path) {
  std::string t;
  for (std::size_t k = 0; k < load.bad_lines.size(); ++k)
    t += load.bad_lines[k]
             ? format("velk: %s:%d: ", shown_path.c_str(), load.bad_lines[k]) + load.faults[k] + "; it is left out\n"
             : "velk: " + shown_path + ": " + load.faults[k] + "\n";
  return t;
}

std::vector<Tee> TeeFile::load() {
  load_ = TeeLoad{};
  const Files::Content& seen = file_.read();
  load_.status = seen.status;
  if (seen.status == Files::Read::kFailed) load_.unreadable = seen.error;
  if (seen.status != Files::Read::kOk) return {};
  if (!seen.truncated) return read_tees(seen.bytes, load_);
  // The last line read may be cut anywhere, so it is left out with the rest.
  std::string_view whole_lines(seen.bytes);
  // Keeps the text up to and including its last line end: of "ab\ncd", three characters. With no
  // line end at all, npos + 1 wraps to 0 and nothing is left.
  whole_lines = whole_lines.substr(0, whole_lines.rfind('\n') + 1);
  std::vector<Tee> tees = read_tees(whole_lines, load_);
  // Noting this makes the load damaged even when every line read well, so the next save asks for a
  // backup before the rounds past the limit are replaced.
  note(load_, 0,
       format("the file is larger than %zu MiB; what follows its last whole line before that is left out",
              kReadLimit >> 20));
  return tees;
}

Stored TeeFile::save(std::span<const Tee> tees) {
  Stored s = file_.store(tees_text(tees), load_.damaged());
  // The file now holds just what tees_text gave, so the old faults are dropped. After a failed
  // store they stay, and another try still asks for the backup.
  if (s.written()) load_ = TeeLoad{Files::Read::kOk, {}, {}, {}};
  return s;
}

}  // namespace velk
