/*
 * Lists, imports, removes and shows the tees of a tee file. Reading commands go through
 * read_tee_file, which returns its troubles as fields of TeesRead; changing ones hand a function
 * to change_tees, which loads, changes and saves under one hold on the folder. Lines that a load
 * had to leave out do not stop a command: their text travels as `lost` and is joined to the
 * outcome by with_faults. An import is stricter about the file it is given and refuses it whole.
 */
#include "commands/tees.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "base/format.h"
#include "base/input_file.h"
#include "base/text.h"
#include "commands/golfer_figures.h"
#include "commands/record.h"
#include "model/tee_text.h"
#include "model/whs.h"
#include "model/whs_record.h"
#include "store/tee_file.h"

namespace velk {
namespace {

// A tee file to import is a tee file: far below the limit of the tee file itself.
constexpr std::size_t kImportLimit = 16 * 1024 * 1024;

struct Place {
  std::string dir, name;
};
// Splits a path into the folder that Files opens and the name within it: "tees.csv" gives "." and
// "tees.csv". A path ending in a slash gives an empty name, which the callers refuse.
Place place_of(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string dir = p.parent_path().string();
  return {dir.empty() ? "." : dir, p.filename().string()};
}

// Every value but 'f' reads as men, the 0 of a name without a gender included, so pass the gender
// of a tee that was found.
const char* gender_word(char gender) { return gender == 'f' ? "women" : "men"; }

// The result is the refusal, so nullopt means all is well. `gender` is then 'm' or 'f', or 0 when
// none was given, and find_tee gets it in that form.
std::optional<Outcome> gender_of(const std::optional<std::string>& given, char& gender) {
  gender = 0;
  if (!given) return std::nullopt;
  if (*given != "m" && *given != "f") return failure("the gender '" + echoed(*given) + "' is not m or f");
  gender = (*given)[0];
  return std::nullopt;
}

std::string rated_text(const std::optional<NineRating>& r) {
  return r ? tenths_text(r->rating_tenths) + "/" + std::to_string(r->slope) : "-";
}

// A missing eighteen-hole rating drops its part of the line, while a nine without one shows as
// "-". The back nine is named for 18 holes only.
std::string tee_list_line(const Tee& t) {
  std::string line = tee_title(t) + format(": %d holes, par %d", t.holes, t.par);
  if (t.eighteen) line += ", rating/slope " + rated_text(t.eighteen);
  line += "; front nine " + rated_text(t.front);
  if (t.holes == 18) line += ", back nine " + rated_text(t.back);
  return line + "\n";
}

// A missing rating becomes null rather than a missing key, so each tee's object has the same keys.
// A rating of 713 tenths is written as 71.3.
nlohmann::ordered_json rated_json(const std::optional<NineRating>& r, bool slope) {
  if (!r) return nullptr;
  if (slope) return r->slope;
  return static_cast<double>(r->rating_tenths) / 10.0;
}

nlohmann::ordered_json tee_json(const Tee& t) {
  nlohmann::ordered_json j;
  j["course"] = t.course;
  j["tee"] = t.tee;
  j["gender"] = std::string(1, t.gender);
  j["holes"] = t.holes;
  j["par"] = t.par;
  j["rating"] = rated_json(t.eighteen, false);
  j["slope"] = rated_json(t.eighteen, true);
  j["front_rating"] = rated_json(t.front, false);
  j["front_slope"] = rated_json(t.front, true);
  j["back_rating"] = rated_json(t.back, false);
  j["back_slope"] = rated_json(t.back, true);
  // The arrays are cut to the tee's own holes, so a nine-hole tee gives nine numbers here and in
  // the stroke indexes.
  j["pars"] = std::vector<int>(t.pars.begin(), t.pars.begin() + t.holes);
  j["stroke_indexes"] = std::vector<int>(t.stroke_index.begin(), t.stroke_index.begin() + t.holes);
  return j;
}

// The tee file's tees changed under its folder's lock: `change` gets them as they stand and says
// what it did for standard output, or gives the failure that leaves the file as it is.
using TeesChange = std::function<std::optional<Outcome>(std::vector<Tee>& tees, std::string& said)>;
// The hold is taken before the load and lasts until the return, so what `change` sees is still
// what the file holds when the save replaces it. Loading first would let another command's save
// slip in between and be overwritten.
Outcome change_tees(const std::string& path, const TeesChange& change) {
  const Place at = place_of(path);
  if (at.name.empty() || at.name == "." || at.name == "..") return failure(printable(path) + ": not a file name");
  Files files(at.dir, command_lock_wait());
  Files::Hold hold(files);
  const std::string shown = files.shown_path(at.name);
  if (std::string e = hold.take(at.name); !e.empty()) return failure(shown + ": " + e);
  TeeFile file(files, at.name);
  std::vector<Tee> tees = file.load();
  const TeeLoad& load = file.last_load();
  if (load.status == Files::Read::kFailed)
    return failure(shown + ": the file could not be read (" + load.unreadable + ")");
  // From here on each way out carries these lines, whether the change is refused, the save fails
  // or all goes well.
  const std::string lost = tees_lost_text(load, shown);
  std::string said;
  // A refusal returns before the save, so `change` may leave `tees` half altered when it fails.
  if (std::optional<Outcome> refused = change(tees, said)) return with_faults(*refused, lost);
  const Stored s = file.save(tees);
  std::string kept;
  for (const std::string& b : file.backups_kept())
    kept += "velk: " + shown + ": the file as it was is kept as " + files.shown_path(b) + "\n";
  if (!s.written()) return with_faults(failure(shown + ": nothing was changed: " + s.reason), lost);
  Outcome o{0, said, kept};
  // The new tees are in the file at this point, yet the command reports failure, because they may
  // not last.
  if (s.outcome == Stored::Outcome::kNotDurable)
    o = failure(shown + ": the tees were written, but may not survive a power cut: " + s.reason);
  return with_faults(o, lost);
}

std::string tees_counted(std::size_t n) { return format("%zu %s", n, n == 1 ? "tee" : "tees"); }

}  // namespace

std::string tee_file_path(const std::string& dir, const std::optional<std::string>& given) {
  if (given) return *given;
  // A variable that is set but empty counts as unset and falls through to the record's folder.
  if (const char* env = std::getenv("VELK_TEES"); env && *env) return env;
  return (dir.empty() || dir == ".") ? std::string(TeeFile::kName) : dir + "/" + TeeFile::kName;
}

std::string tee_title(const Tee& tee) {
  return printable(tee.course) + "/" + printable(tee.tee) + " (" + gender_word(tee.gender) + ")";
}

// Nothing here ends the command: the caller looks at `error` first, then at `missing`. A missing
// file is no error, since a listing can still answer without one.
TeesRead read_tee_file(const std::string& path) {
  TeesRead r;
  const Place at = place_of(path);
  Files files(at.dir);
  r.shown = at.name.empty() ? printable(path) : files.shown_path(at.name);
  if (at.name.empty() || at.name == "." || at.name == "..") {
    r.error = r.shown + ": not a file name";
    return r;
  }
  // A save of another program's comes before or after this read, never in its middle.
  Files::ReadHold hold(files, at.name);
  TeeFile file(files, at.name);
  r.tees = file.load();
  const TeeLoad& load = file.last_load();
  r.missing = load.status == Files::Read::kMissing;
  if (load.status == Files::Read::kFailed) r.error = r.shown + ": the file could not be read (" + load.unreadable + ")";
  r.lost = tees_lost_text(load, r.shown);
  return r;
}

// The name and gender are checked before the state of the file, so a mistyped name is told even
// where there is no tee file. `found` is set only when nullopt is returned.
std::optional<Outcome> find_named_tee(const TeesRead& read, const std::string& name,
                                      const std::optional<std::string>& gender, Tee& found) {
  std::optional<TeeName> n = tee_name_of(name);
  if (!n) return failure("the tee '" + echoed(name) + "' is not named COURSE/TEE");
  if (auto wrong = gender_of(gender, n->gender)) return wrong;
  if (!read.error.empty()) return failure(read.error);
  if (read.missing) return failure(read.shown + ": there is no tee file; 'velk tees import FILE' makes one");
  const Tee* t = nullptr;
  // The tee asked for may stand on one of the lines left out, so those are named beside the
  // reason.
  if (std::string why = find_tee(read.tees, *n, t); !why.empty())
    return with_faults(failure(read.shown + ": " + why), read.lost);
  found = *t;
  return std::nullopt;
}

Outcome list_tees(const std::string& path, Format format) {
  const TeesRead r = read_tee_file(path);
  if (!r.error.empty()) return failure(r.error);
  Outcome o;
  if (format == Format::kCsv) {
    o.out = tees_text(r.tees);
  } else if (format == Format::kJson) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const Tee& t : r.tees) all.push_back(tee_json(t));
    o.out = json_text(all, 2) + "\n";
  } else if (r.tees.empty()) {
    // A missing file is an answer here, not a failure. The CSV and JSON forms do not tell it from
    // a file without tees.
    o.out = r.missing ? r.shown + ": no tee file yet; 'velk tees import FILE' makes one\n" : r.shown + ": no tees\n";
  } else {
    for (const Tee& t : r.tees) o.out += tee_list_line(t);
  }
  return with_faults(o, r.lost);
}

// All faults are gathered before anything is written, so one run names every bad line. The tee
// file is not touched until the whole text has passed.
Outcome import_tees(const std::string& path, const std::string& file) {
  const std::string name = file == "-" ? "standard input" : printable(file);
  std::string error;
  const std::optional<std::string> text =
      read_input(file, kImportLimit, "larger than 16 MiB, which no tee file is", error);
  if (!text) return failure(name + ": " + error);
  TeeLoad load;
  const std::vector<Tee> given = read_tees(*text, load);
  // Two lines for one tee would leave the file's meaning to their order.
  for (std::size_t k = 0; k < given.size(); ++k)
    for (std::size_t j = 0; j < k; ++j)
      if (same_tee(given[j], given[k])) {
        load.bad_lines.push_back(0);
        load.faults.push_back("the tee " + tee_title(given[k]) + " comes twice");
        break;
      }
  if (load.damaged()) {
    std::string why;
    for (std::size_t k = 0; k < load.faults.size(); ++k)
      why += "velk: " + name + (load.bad_lines[k] ? format(":%d: ", load.bad_lines[k]) : std::string(": ")) +
             load.faults[k] + "\n";
    return {1, "", why + "velk: " + name + ": nothing was imported\n"};
  }
  if (given.empty()) return failure(name + ": no tees in it");
  // The comparison runs inside the change, against the tees as loaded under the hold.
  return change_tees(path, [&](std::vector<Tee>& tees, std::string& said) -> std::optional<Outcome> {
    std::size_t added = 0, replaced = 0, same = 0;
    std::string replacing;
    for (const Tee& t : given) {
      // Each tee is looked up afresh because push_back can invalidate iterators. Tees are matched
      // by same_tee and then compared as the lines they would be written as. A replaced tee keeps
      // its place and a new one goes to the end: B altered, C unchanged and D new, merged into A,
      // B, C, give A, B, C, D with one added, one replaced and one held already.
      auto held = std::find_if(tees.begin(), tees.end(), [&](const Tee& h) { return same_tee(h, t); });
      if (held == tees.end()) {
        tees.push_back(t);
        ++added;
      } else if (tee_line(*held) == tee_line(t)) {
        ++same;
      } else {
        *held = t;
        ++replaced;
        replacing += "replaced " + tee_title(t) + "\n";
      }
    }
    said = replacing + tees_counted(added) + " added, " + format("%zu replaced, %zu held already\n", replaced, same);
    return std::nullopt;
  });
}

Outcome remove_tee(const std::string& path, const std::string& course, const std::string& tee,
                   const std::optional<std::string>& gender) {
  TeeName n{trimmed(course), trimmed(tee), 0};
  if (auto wrong = gender_of(gender, n.gender)) return *wrong;
  return change_tees(path, [&](std::vector<Tee>& tees, std::string& said) -> std::optional<Outcome> {
    const Tee* found = nullptr;
    if (std::string why = find_tee(tees, n, found); !why.empty()) return failure(why);
    // The title is taken before the erase, which moves later tees into the place `found` points
    // to.
    said = "removed " + tee_title(*found) + "\n";
    // `found` points into `tees`, so its distance from the start is the index to erase: 2 for the
    // third tee.
    tees.erase(tees.begin() + (found - tees.data()));
    return std::nullopt;
  });
}

namespace {

// For a nine-hole tee kAll already means its nine holes, so the separate nines are skipped. A side
// without a course handicap is left out.
std::string course_handicaps_line(const Tee& t, int index_tenths) {
  std::string line = "Course handicap (Rule 6.1):";
  bool first = true;
  for (Nine nine : {Nine::kAll, Nine::kFront, Nine::kBack}) {
    if (t.holes == 9 && nine != Nine::kAll) continue;
    const std::optional<int> ch = tee_course_handicap(t, nine, index_tenths);
    if (!ch) continue;
    const char* holes = nine == Nine::kFront  ? "the front nine"
                        : nine == Nine::kBack ? "the back nine"
                        : t.holes == 9        ? "its nine holes (Rule 6.1b)"
                                              : "eighteen holes";
    line += std::string(first ? " " : ", ") + whole_handicap_text(*ch) + " for " + holes;
    first = false;
  }
  return line + "\n";
}

}  // namespace

// The tee is settled before the record is read, so a wrong name is refused without it. Having no
// index is no failure: the card is still drawn, with "-" for strokes.
Outcome tee_card(const std::string& dir, const std::string& path, const std::string& name,
                 const std::optional<std::string>& gender, std::chrono::year_month_day today) {
  const TeesRead tees = read_tee_file(path);
  Tee t;
  if (auto refused = find_named_tee(tees, name, gender, t)) return *refused;
  const RecordRead record = read_record(dir);
  if (!record.archive_error.empty()) return with_record_words(failure(record.archive_error), record);
  const std::optional<int> index = index_in_effect_on(whs_record(record.archive), date_of(today));
  const std::string day = iso_date(date_of(today));
  Outcome o;
  o.out = tee_title(t) + format(", par %d\n", t.par);
  if (index) {
    o.out += "Index in effect on " + day + ": " + whs_index_text(*index) + "\n" + course_handicaps_line(t, *index);
  } else {
    o.out += "No index in effect on " + day + ": each hole counts at most par + 5 (Rule 3.1)\n";
  }
  // `ch` is empty without an index, and also when the tee gives no course handicap for all its
  // holes. The strokes are then zeros, there to keep the list as long as `holes`.
  const std::optional<int> ch = index ? tee_course_handicap(t, Nine::kAll, *index) : std::nullopt;
  const std::vector<int> holes = holes_played(t, Nine::kAll);
  const std::vector<int> strokes = ch ? strokes_received(t, Nine::kAll, *ch) : std::vector<int>(holes.size(), 0);
  const std::vector<int> most = most_that_counts(t, Nine::kAll, ch);
  o.out += "\nHole  Par  Stroke index  Strokes  Most that counts\n";
  for (std::size_t k = 0; k < holes.size(); ++k) {
    // Hole numbers start at 1 and the tee's arrays at 0, so hole 10 is read at 9. `strokes` and
    // `most` go by the place in the list, k.
    const std::size_t h = static_cast<std::size_t>(holes[k] - 1);
    // The temporary string behind c_str() lives until the whole statement ends, so it is still
    // there while format reads it.
    o.out += format("%4d  %3d  %12d  %7s  %16d\n", holes[k], t.pars[h], t.stroke_index[h],
                    ch ? std::to_string(strokes[k]).c_str() : "-", most[k]);
  }
  // The rule is explained only where strokes were worked out. A par 4 with one stroke received
  // counts at most 4 + 2 + 1 = 7.
  o.out += ch ? "Most that counts: net double bogey, par + 2 + the strokes received (Rule 3.1;\n"
                "strokes by stroke index, Appendix E).\n"
              : "";
  return with_record_words(with_faults(o, tees.lost), record);
}

}  // namespace velk
