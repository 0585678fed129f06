/*
 * Builds one table of several golfers from their folders, as text, CSV or JSON. club reads the
 * folders one by one, gathers the figures of those it can read, sorts them and hands the list to
 * the writer for the wanted format. A folder that fails adds a line to the faults and the rest go
 * on, so the table may be shorter than the list of folders.
 */
#include "commands/club.h"

#include <algorithm>

#include "base/format.h"
#include "base/text.h"
#include "commands/golfer_figures.h"
#include "commands/record.h"
#include "model/whs.h"

namespace velk {
namespace {

// One row of the table, with the folder as it was given.
struct Golfer {
  std::string directory;
  GolferFigures figures;
};

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// unchanged.
char lowered(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// By name as a reader looks one up (case aside), golfers without a name last; then by folder.
bool listed_before(const Golfer& a, const Golfer& b) {
  const std::string &x = a.figures.name, &y = b.figures.name;
  if (x.empty() != y.empty()) return y.empty();
  // Stops at the first difference or at the end of the shorter name. A name that ends first is
  // listed first: "Ann" before "Anna".
  const auto differ =
      std::mismatch(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) { return lowered(p) == lowered(q); });
  if (differ.first != x.end() || differ.second != y.end()) {
    if (differ.first == x.end()) return true;
    if (differ.second == y.end()) return false;
    // Compared as unsigned bytes, so that non-ASCII letters come after the ASCII ones whether or
    // not char is signed.
    return static_cast<unsigned char>(lowered(*differ.first)) < static_cast<unsigned char>(lowered(*differ.second));
  }
  // Names alike but for case still need a fixed order, so the bytes decide: "ANN" before "Ann".
  if (x != y) return x < y;
  return a.directory < b.directory;
}

// An RFC 4180 field: quoted where it holds a comma, a quote or a line end.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  // A quote inside the field is doubled, so that a reader does not take it for the end.
  for (char ch : text) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

// A folder's path as the table shows it: whole where it fits, else its end, which tells golfers'
// folders apart.
std::string shown_folder(const std::string& directory, std::size_t columns) {
  const std::string shown = printable(directory);
  if (columns_of(shown) <= columns) return shown;
  std::size_t from = shown.size();
  // Walks back from the end and counts only bytes that start a UTF-8 character, so the cut never
  // falls inside one. With 29 columns it keeps 26 characters after the dots. `columns` must be at
  // least 3, or the unsigned subtraction wraps.
  for (std::size_t kept = 0; from > 0 && kept < columns - 3;)
    if ((static_cast<unsigned char>(shown[--from]) & 0xC0) != 0x80) ++kept;
  return "..." + shown.substr(from);
}

std::string shown_or_none(const std::string& figure) { return figure.empty() ? "none" : figure; }

std::string text_table(const std::vector<Golfer>& golfers) {
  constexpr std::size_t kName = 24, kFolder = 29;
  std::string t = format("%-24s  %6s  %7s  %5s  %s\n", "Golfer", "Rounds", "Classic", "WHS", "Folder");
  for (const Golfer& g : golfers) {
    const Figures& f = g.figures.figures;
    const std::string name = g.figures.name.empty() ? "(no name)" : echoed(g.figures.name, kName - 3);
    // The name goes through padded because a printf width counts bytes, which would shift the
    // columns after a name with accents.
    const std::string row =
        padded(name, kName) + format("  %6d  %7s  %5s  %s", f.held, shown_or_none(classic_index_shown(f)).c_str(),
                                     shown_or_none(whs_index_shown(g.figures.whs.now)).c_str(),
                                     shown_folder(g.directory, kFolder).c_str());
    t += row + "\n";
  }
  return t;
}

// An index that does not exist is an empty field here, not the word "none" of the text table, so
// that the column holds only numbers.
std::string csv_table(const std::vector<Golfer>& golfers) {
  std::string t = "directory,name,rounds,classic_index,whs_index\r\n";
  for (const Golfer& g : golfers) {
    const Figures& f = g.figures.figures;
    t += csv_field(g.directory) + "," + csv_field(g.figures.name) + format(",%d,", f.held) +
         (f.classic ? format("%.2f", classic_index_number(f)) : "") + "," +
         (g.figures.whs.now.index_tenths ? tenths_text(*g.figures.whs.now.index_tenths) : "") + "\r\n";
  }
  return t;
}

std::string json_table(const std::vector<Golfer>& golfers) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const Golfer& g : golfers) {
    nlohmann::ordered_json one;
    one["directory"] = g.directory;
    const nlohmann::ordered_json figures = figures_json(g.figures);
    // The golfer's figures are copied in after the folder; ordered_json keeps that order in the
    // output.
    for (auto it = figures.begin(); it != figures.end(); ++it) one[it.key()] = *it;
    all.push_back(std::move(one));
  }
  return json_text(all, 2);
}

}  // namespace

Outcome club(const std::vector<std::string>& dirs, Format format_wanted) {
  std::vector<Golfer> golfers;
  std::string faults, notes;
  for (const std::string& dir : dirs) {
    if (std::string why = directory_problem(dir); !why.empty()) {
      faults += "velk: " + printable(dir) + ": cannot be read (" + why + ")\n";
      continue;
    }
    const RecordRead record = read_record(dir);
    if (!record.error.empty()) {
      faults += "velk: " + scores_path(dir) + ": cannot be read (" + record.error + ")\n";
      continue;
    }
    // Added before the archive is checked, so losses are reported even for a golfer who is then
    // left out.
    faults += record.lost;
    notes += record.notes;
    if (!record.archive_error.empty()) {
      faults += "velk: " + record.archive_error + "\n";
      continue;
    }
    golfers.push_back({dir, golfer_figures(record.history, record.archive, stored_golfer_name(dir), {})});
  }
  // A folder given twice makes two equal rows, which keep the order they were given in.
  std::stable_sort(golfers.begin(), golfers.end(), listed_before);
  const std::string out = format_wanted == Format::kCsv    ? csv_table(golfers)
                          : format_wanted == Format::kJson ? json_table(golfers)
                                                           : text_table(golfers);
  Outcome o = with_faults(Outcome{0, out, ""}, faults);
  // The notes are put in front only now, so that with_faults is given the real faults alone.
  o.err = notes + o.err;
  return o;
}

}  // namespace velk
