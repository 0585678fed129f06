/*
 * Builds the output of the report command, as text or JSON, from the record, the golfer's figures
 * and, when asked for, the tee file. report() settles the course and the tees first, so a wrong
 * argument ends the command before the record is read. golfer_figures then calculates once and
 * both formats draw on its result; the text functions here put those numbers into words and
 * explain how they came about. What the loads left out goes to standard error beside the report
 * and turns a success status into 1.
 */
#include "commands/report.h"

#include <algorithm>

#include "base/format.h"
#include "base/text.h"
#include "commands/golfer_figures.h"
#include "commands/record.h"
#include "commands/tees.h"
#include "model/archived.h"
#include "model/card_cells.h"
#include "model/round_text.h"
#include "model/slots.h"
#include "model/tee.h"
#include "model/whs.h"
#include "model/whs_record.h"

namespace velk {
namespace {

constexpr std::size_t kWidth = 80;

// The words of `text` in lines of at most kWidth columns, each starting with `indent` blanks.
std::string wrapped(std::string_view whole, std::size_t indent) {
  // "125 / 113" is one figure to a reader, and is never broken.
  constexpr char kKept = '\x1f';
  std::string glued(whole);
  // Lines are broken at blanks, so the two around a slash are swapped for kKept while the lines
  // are laid out and turned back at the end. Each swap removes the text searched for, which ends
  // the loop.
  for (std::size_t at; (at = glued.find(" / ")) != std::string::npos;)
    glued.replace(at, 3, std::string{kKept, '/', kKept});
  const std::string_view text = glued;
  std::string out, line(indent, ' ');
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the blank before the word: a line of 74 columns takes a word of 5 (74 + 1 + 5 = 80)
    // but not one of 6. A line with nothing past its indent is not ended here, so a word too long
    // for kWidth stands unbroken on a line of its own.
    if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
    at = end + 1;
  }
  out += line + "\n";
  std::replace(out.begin(), out.end(), kKept, ' ');
  return out;
}

std::string rounds_table(const Slots& history, const GolferFigures& g, const std::vector<Round>& archive) {
  std::string t = "  #  Date        Score  Rating  Slope  Differential  WHS diff.  Used by\n";
  // Maps each slot to its round's position in the archive, if it has one. `averaged` and
  // g.whs.rounds go by archive position while classic_used goes by slot, so the two kinds of index
  // must not be mixed.
  const auto places = archive_places(history, archive);
  const std::vector<std::size_t>& averaged = g.whs.now.averaged;
  // Counts the rounds shown, not the slots, so an empty slot leaves no gap in the numbering.
  int number = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const Round& round = history[slot];
    if (no_round(round)) continue;
    const auto& place = places[static_cast<std::size_t>(slot)];
    const bool classic = g.figures.classic_used[slot];
    const bool whs = place && std::find(averaged.begin(), averaged.end(), *place) != averaged.end();
    std::string used = classic && whs ? "classic, WHS" : classic ? "classic" : whs ? "WHS" : "";
    // The round's own WHS differential, the playing conditions of its day counted.
    const std::optional<int> own = place ? g.whs.rounds[*place].differential_tenths : std::nullopt;
    const std::string whs_diff = own ? tenths_text(*own) : "";
    std::string row =
        format("%3d  %s  %5d  %6.1f  %5d  %12.2f  %9s  %s", ++number, iso_date(round).c_str(), round.score,
               round.rating, round.slope, round.differential, whs_diff.c_str(), used.c_str());
    // Cuts the blanks that an empty last column leaves. The row always holds its number, so a
    // character that is not blank is always found.
    t += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
  }
  // A stored differential of 7.35 beside a WHS one of 7.3 is no slip: each is rounded once.
  t += wrapped(
      "The differential is as \"scores\" holds it, to a hundredth; the WHS differential is rounded to a "
      "tenth from the round's own figures, so 7.35 may stand beside 7.3.",
      0);
  return t;
}

std::string classic_lines(const Figures& f) {
  if (!f.classic) return "Classic index: none (no rounds recorded)\n";
  const IndexFigures& c = *f.classic;
  // The format pads to five columns, so 7.35 comes out with a blank before it, which would show
  // inside the sentence.
  std::string average = trimmed(format("%5.2f", c.average));
  // The order of the cases matters: a single round also has used equal to held, and is to be
  // worded as the one differential. With 5 held and 1 used the text is "The lowest of 5
  // differentials"; with as many used as held, it speaks of the average of them all.
  std::string how = f.held == 1        ? "The one differential is " + average
                    : c.used == 1      ? format("The lowest of %d differentials is %s", f.held, average.c_str())
                    : c.used == f.held ? format("The average of the %d differentials is %s", c.used, average.c_str())
                                       : format("The average of the %d lowest of %d differentials is %s", c.used,
                                                f.held, average.c_str());
  return "Classic index: " + classic_index_shown(f) + "\n" + wrapped(how + ", times 0.96.", 2);
}

std::string whs_lines(const WhsStanding& w) {
  if (!w.index_tenths)
    return format("WHS index: none (it needs at least 3 score differentials; the record holds %d)\n", w.differentials);
  // Read without a test below: this relies on an index existing only for a number of differentials
  // that has a band.
  const std::optional<WhsBand> band = whs_band(w.differentials);
  std::string how = band->used == 1 ? format("The lowest of the %d WHS differentials of the record", w.differentials)
                                    : format("The average of the %d lowest of the %d WHS differentials of the record",
                                             band->used, w.differentials);
  // The adjustment is held as a negative number of tenths, so its sign is turned for the word
  // "less": -10 reads "less 1.0".
  if (band->adjustment) how += ", less " + tenths_text(-band->adjustment);
  // From here the sentence follows the order of the calculation: average, adjustment, rounding,
  // cap, then the highest index allowed.
  how += ", to a tenth";
  // The caps act on the index rounded to a tenth, and what they give is rounded again.
  if (w.cap != WhsCap::kNone) how += ", " + whs_index_text(*w.calculated_tenths) + ";";
  // For example, a calculated 15.0 over a low index of 10.0 rises by 5.0; the first 3.0 count in
  // full and the other 2.0 by half, which gives 14.0.
  if (w.cap == WhsCap::kSoft)
    how += " its rise over the low index " + whs_index_text(*w.low_index_tenths) +
           " halved beyond 3.0 (the soft cap), to a tenth again";
  if (w.cap == WhsCap::kHard)
    how += " at most 5.0 over the low index " + whs_index_text(*w.low_index_tenths) + " (the hard cap)";
  if (*w.index_tenths == kWhsIndexCap) how += ", at most " + tenths_text(kWhsIndexCap);
  std::string t = "WHS index: " + whs_index_shown(w) + "\n" + wrapped(how + ".", 2);
  // With a cap in play the sentence above has already named the low index, so it is told
  // separately only when there was none.
  if (w.low_index_tenths && w.cap == WhsCap::kNone)
    t += wrapped("The low index is " + whs_index_text(*w.low_index_tenths) + "; no cap lowered the index.", 2);
  // Held as a negative sum like the adjustment, so the sign is turned here too.
  if (w.exceptional_tenths != 0)
    t += wrapped("Exceptional scores took " + tenths_text(-w.exceptional_tenths) +
                     " off the differentials of the record, in all.",
                 2);
  if (w.nine_hole_used > 0)
    t += wrapped(format("%d nine-hole %s behind the differentials of the record.", w.nine_hole_used,
                        w.nine_hole_used == 1 ? "round stands" : "rounds stand"),
                 2);
  return t;
}

std::string course_lines(const GolferFigures& g, const Course& c) {
  std::string t;
  // A course is explained as far as it was given: no slope, no lines at all; a slope without a
  // rating, the classic line alone.
  if (!c.slope) return t;
  if (c.holes == 9) {
    t += "Classic course handicap: none (the classic index has none for nine holes)\n";
  } else if (g.classic_course_handicap) {
    t += "Classic course handicap: " + trimmed(course_handicap_text(*g.classic_course_handicap)) + "\n" +
         wrapped(format("For a slope of %d: the classic index times %d / 113, to a whole number.", *c.slope, *c.slope),
                 2);
  } else {
    t += "Classic course handicap: none (no classic index)\n";
  }
  if (!c.rating_tenths) return t;
  if (!g.whs_course_handicap) return t + "WHS course handicap: none (no WHS index)\n";
  // Past this point the par is read without a test, and for nine holes the half index too, so a
  // course with a rating must come with a par, and a nine-hole WHS course handicap with its half
  // index.
  const std::string rating = tenths_text(*c.rating_tenths);
  t += "WHS course handicap: " + whole_handicap_text(*g.whs_course_handicap) + "\n";
  // For example, an index of 12.0 on nine holes with a slope of 113, a rating of 35.0 and a par of
  // 36 gives 6.0 + 35.0 - 36 = 5.
  if (c.holes == 9)
    return t + wrapped(format("For nine holes of a slope of %d, a rating of %s and a par of %d: half the WHS index "
                              "to a tenth, %s, times %d / 113, plus the rating less the par, to a whole number.",
                              *c.slope, rating.c_str(), *c.par, tenths_text(*g.half_index_tenths).c_str(), *c.slope),
                       2);
  return t + wrapped(format("For a slope of %d, a rating of %s and a par of %d: the WHS index times %d / 113, plus the "
                            "rating less the par, to a whole number.",
                            *c.slope, rating.c_str(), *c.par, *c.slope),
                     2);
}

const char* const kWhsSaid =
    "The classic index is the Handicap Information screen's, from the twenty rounds\n"
    "of \"scores\". The WHS index follows the Rules of Handicapping over every round\n"
    "of the archive: the most recent twenty differentials, the playing conditions,\n"
    "exceptional scores, nine-hole rounds, and the caps above the low index of the\n"
    "year before.\n";

std::string text_report(const Slots& history, const std::vector<Round>& archive, const GolferFigures& g,
                        const Course& course) {
  const Figures& f = g.figures;
  // A name of control characters is longer escaped than typed; the line still fits.
  const std::string head = "VELK handicap record of ";
  // The heading takes 24 of the 80 columns and 3 are kept spare, which leaves 53 for the name as
  // escaped.
  std::string out = g.name.empty() ? "VELK handicap record\n" : head + echoed(g.name, kWidth - head.size() - 3) + "\n";
  if (f.held == 0) {
    out += "No rounds recorded.\n";
  } else {
    // Sorts a copy, because the table below lists the rounds in slot order and matches them to
    // classic_used by slot. At least one round is held here, so the first place after sorting is
    // the latest round and not an empty slot.
    Slots by_date = history;
    sort_by_date(by_date);
    out += format("%d %s, the latest on %s", f.held, f.held == 1 ? "round recorded" : "rounds recorded",
                  iso_date(by_date[0]).c_str());
    // The rounds the archive holds beyond the twenty: older ones, nine-hole ones.
    if (archive.size() > static_cast<std::size_t>(f.held)) out += format("; %zu in the archive", archive.size());
    out += "\n\n" + rounds_table(history, g, archive);
  }
  out += '\n';
  out += classic_lines(f) + whs_lines(g.whs.now) + course_lines(g, course);
  out += '\n';
  out += kWhsSaid;
  return out;
}

// The course handicap of one tee over one set of its holes.
struct TeeHandicap {
  // Points into the vector given to tee_handicaps, which must outlive this and stay unchanged.
  // tees_lines also compares these pointers to tell where one tee's entries end.
  const Tee* tee;
  Nine nine;
  int holes;
  std::optional<int> course_handicap;  // none without an index
};

std::vector<TeeHandicap> tee_handicaps(const std::vector<Tee>& tees, std::optional<int> index_tenths) {
  std::vector<TeeHandicap> all;
  for (const Tee& t : tees)
    for (Nine nine : {Nine::kAll, Nine::kFront, Nine::kBack}) {
      // A 9-hole tee is entered once, as kAll, and holes without a rating are left out altogether.
      // An 18-hole tee rated for both nines gives three entries in a row.
      if ((t.holes == 9 && nine != Nine::kAll) || !rating_of(t, nine)) continue;
      // Without an index the entry is still made, with no handicap, so that the JSON can list the
      // tee with a null.
      all.push_back({&t, nine, t.holes == 9 || nine != Nine::kAll ? 9 : 18,
                     index_tenths ? tee_course_handicap(t, nine, *index_tenths) : std::nullopt});
    }
  return all;
}

const char* nine_name(Nine nine) { return nine == Nine::kFront ? "front" : nine == Nine::kBack ? "back" : nullptr; }

nlohmann::ordered_json tees_json(const std::vector<TeeHandicap>& all) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TeeHandicap& h : all) {
    nlohmann::ordered_json j;
    j["course"] = h.tee->course;
    j["tee"] = h.tee->tee;
    // Made a string because the JSON library would store a bare char as a number.
    j["gender"] = std::string(1, h.tee->gender);
    j["holes"] = h.holes;
    // nine_name gives nullptr for all the holes, which becomes a JSON null. Both arms are wrapped
    // because a conditional expression needs one common type.
    j["nine"] = nine_name(h.nine) ? nlohmann::ordered_json(nine_name(h.nine)) : nlohmann::ordered_json(nullptr);
    j["course_handicap"] =
        h.course_handicap ? nlohmann::ordered_json(*h.course_handicap) : nlohmann::ordered_json(nullptr);
    list.push_back(std::move(j));
  }
  return list;
}

// The table a club posts beside the first tee: each tee's course handicaps, a line each.
std::string tees_lines(const std::vector<TeeHandicap>& all, bool with_index) {
  // Must return here: without an index no entry has a course handicap, and the loop below
  // dereferences each one.
  if (!with_index) return "Course handicaps from the tee file: none without a WHS index.\n";
  std::string t = "Course handicaps from the tee file (Rules 6.1 and 6.1b):\n";
  // The step is left to the inner loop, which moves k over the neighbouring entries of one tee.
  // Its first test always holds, so each round of the outer loop takes at least one entry. Three
  // entries of one tee and one of another make two lines.
  for (std::size_t k = 0; k < all.size();) {
    const Tee* tee = all[k].tee;
    std::string line = "  " + tee_title(*tee) + ":";
    for (bool first = true; k < all.size() && all[k].tee == tee; ++k, first = false) {
      const char* holes = all[k].nine == Nine::kFront  ? "front nine"
                          : all[k].nine == Nine::kBack ? "back nine"
                          : all[k].holes == 9          ? "nine holes"
                                                       : "18 holes";
      line += std::string(first ? " " : ", ") + holes + " " + whole_handicap_text(*all[k].course_handicap);
    }
    t += line + "\n";
  }
  return all.empty() ? t + "  (no tees)\n" : t;
}

}  // namespace

Outcome report(const std::string& dir, const ReportCourse& given, bool json, const std::optional<ReportTees>& tees) {
  Course course;
  if (auto bad = read_course(given, "report", course)) return *bad;
  std::vector<Tee> chosen;
  std::string tees_lost;
  if (tees) {
    const TeesRead read = read_tee_file(tees->path);
    // A named tee has its refusal worded by find_named_tee, which is handed the whole read; only
    // without a name is the file's error reported here.
    if (tees->name) {
      Tee t;
      if (auto refused = find_named_tee(read, *tees->name, tees->gender, t)) return *refused;
      chosen.push_back(std::move(t));
    } else if (!read.error.empty()) {
      return failure(read.error);
    } else {
      chosen = read.tees;
    }
    tees_lost = read.lost;
  }
  const RecordRead record = read_record(dir);
  if (!record.error.empty()) return failure(scores_path(dir) + ": cannot be read (" + record.error + ")");
  // The load may have had something to say about "scores" even though the archive failed, so its
  // words go along with the failure.
  if (!record.archive_error.empty()) return with_record_words(failure(record.archive_error), record);
  const GolferFigures g = golfer_figures(record.history, record.archive, stored_golfer_name(dir), course);
  const std::vector<TeeHandicap> handicaps = tee_handicaps(chosen, g.whs.now.index_tenths);
  std::string out;
  if (json) {
    nlohmann::ordered_json j = figures_json(g);
    // The key is present only when tees were asked for; its list may then be empty.
    if (tees) j["tees"] = tees_json(handicaps);
    out = json_text(j, 2);
  } else {
    out = text_report(record.history, record.archive, g, course);
    if (tees) out += "\n" + tees_lines(handicaps, g.whs.now.index_tenths.has_value());
  }
  // Wrapped from the inside out, so standard error reads the record's notes, the record's faults,
  // then the tee file's. Faults do not hold back the report, which is still printed with status 1.
  return with_record_words(with_faults(Outcome{0, out, ""}, tees_lost), record);
}

}  // namespace velk
