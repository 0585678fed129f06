#include "commands/history.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "commands/golfer_figures.h"
#include "commands/record.h"
#include "model/round_text.h"
#include "model/scorecard_text.h"
#include "model/whs.h"
#include "model/whs_record.h"
#include "store/archive_file.h"

namespace velk {
namespace {

struct Line {
  const Round& round;
  const RoundOutcome& outcome;
};

// Newest date first; the rounds of one date in the order recorded.
std::vector<std::size_t> newest_first(const std::vector<Round>& archive) {
  std::vector<std::size_t> order(archive.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Round &x = archive[a], &y = archive[b];
    if (x.date.year != y.date.year) return x.date.year > y.date.year;
    if (x.date.month != y.date.month) return x.date.month > y.date.month;
    return x.date.day > y.date.day;
  });
  return order;
}

// A figure in tenths for a script: a plus index as the negative number it is.
std::string number_or_empty(const std::optional<int>& tenths) { return tenths ? tenths_text(*tenths) : ""; }

// Each format a line at a time, so that a long archive is written as it goes.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void head(Sink& out) = 0;
  virtual void line(const Line& l, Sink& out) = 0;
  virtual void tail(bool none, Sink& out) = 0;
};

// Tenths as tenths_text() writes them ("-0.4", "12.3"), at `at`; returns the end. A million
// lines go out this way, which printf would take most of the time for.
char* put_tenths(char* at, int tenths) {
  const unsigned magnitude = tenths < 0 ? 0u - static_cast<unsigned>(tenths) : static_cast<unsigned>(tenths);
  if (tenths < 0) *at++ = '-';
  char digits[12];
  int n = 0;
  unsigned whole = magnitude / 10;
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (n > 0) *at++ = digits[--n];
  *at++ = '.';
  *at++ = static_cast<char>('0' + magnitude % 10);
  return at;
}

std::string gross_text(const Round& r) {
  const std::optional<int> g = r.card ? r.card->gross() : std::nullopt;
  return g ? std::to_string(*g) : "";
}

class CsvWriter : public Writer {
 public:
  // With rounds of scorecards, the scorecard's columns follow, as the archive writes them, then
  // the gross score; without, the lines stay as they always were.
  explicit CsvWriter(bool cards) : cards_(cards) {}
  void head(Sink& out) override {
    out.put(std::string(kHistoryHeader) + (cards_ ? "," + std::string(kScorecardColumns) + ",gross" : "") + "\r\n");
  }
  void line(const Line& l, Sink& out) override {
    // The archive's own columns first, as its lines write them: an import reads both alike.
    char buf[kLongestArchiveLine + 64];
    char* at = buf + put_archive_line(buf, l.round);
    *at++ = ',';
    if (l.outcome.differential_tenths) at = put_tenths(at, *l.outcome.differential_tenths);
    *at++ = ',';
    at = put_tenths(at, l.outcome.exceptional_tenths);
    *at++ = ',';
    if (l.outcome.index_tenths_after_day) at = put_tenths(at, *l.outcome.index_tenths_after_day);
    if (!cards_) {
      *at++ = '\r';
      *at++ = '\n';
      out.put(std::string_view(buf, static_cast<std::size_t>(at - buf)));
      return;
    }
    std::string line(buf, static_cast<std::size_t>(at - buf));
    append_card_columns(line, l.round);
    out.put(line + "," + gross_text(l.round) + "\r\n");
  }
  void tail(bool, Sink&) override {}

 private:
  bool cards_;
};

// The bytes of one JSON array dumped whole with an indent of 2, an element at a time.
class JsonWriter : public Writer {
 public:
  explicit JsonWriter(bool cards) : cards_(cards) {}
  void head(Sink&) override {}
  void line(const Line& l, Sink& out) override {
    using ordered = nlohmann::ordered_json;
    auto tenths = [](const std::optional<int>& v) { return v ? ordered(*v / 10.0) : ordered(nullptr); };
    ordered one;
    one["date"] = iso_date(l.round);
    one["holes"] = l.round.holes;
    one["score"] = l.round.score;
    one["rating"] = l.round.rating_tenths() / 10.0;
    one["slope"] = l.round.slope;
    one["pcc"] = l.round.pcc;
    one["differential"] = tenths(l.outcome.differential_tenths);
    one["exceptional"] = l.outcome.exceptional_tenths / 10.0;
    one["index"] = tenths(l.outcome.index_tenths_after_day);
    if (cards_) add_card(one, l.round);
    // An element of the array stands two blanks in; a string in it never holds a line end.
    std::string element = json_text(one, 2);
    element.pop_back();
    std::string indented = first_ ? "[\n  " : ",\n  ";
    for (std::size_t from = 0;;) {
      const std::size_t end = element.find('\n', from);
      indented.append(element, from, end == std::string::npos ? std::string::npos : end - from);
      if (end == std::string::npos) break;
      indented += "\n  ";
      from = end + 1;
    }
    out.put(indented);
    first_ = false;
  }
  void tail(bool none, Sink& out) override { out.put(none ? "[]\n" : "\n]\n"); }

 private:
  static void add_card(nlohmann::ordered_json& one, const Round& r) {
    using ordered = nlohmann::ordered_json;
    const Scorecard* c = r.card.get();
    auto text_or_null = [](const std::string& t) { return t.empty() ? ordered(nullptr) : ordered(t); };
    one["course"] = c ? text_or_null(c->course) : ordered(nullptr);
    one["tee"] = c ? text_or_null(c->tee) : ordered(nullptr);
    one["gender"] = c && c->gender ? ordered(std::string(1, c->gender)) : ordered(nullptr);
    one["type"] = text_or_null(std::string(score_type_text(r.type)));
    one["par"] = c && c->par ? ordered(c->par) : ordered(nullptr);
    // A hole's score as typed: a number, "x" for one not holed out, null for one not played.
    ordered holes = nullptr;
    if (c && c->has_holes()) {
      holes = ordered::array();
      for (int8_t h : c->holes)
        holes.push_back(h == kNotHoledOut ? ordered("x") : h == 0 ? ordered(nullptr) : ordered(static_cast<int>(h)));
    }
    one["hole_scores"] = holes;
    const std::optional<int> gross = c ? c->gross() : std::nullopt;
    one["gross"] = gross ? ordered(*gross) : ordered(nullptr);
  }
  bool cards_;
  bool first_ = true;
};

class TextWriter : public Writer {
 public:
  void head(Sink& out) override {
    out.put("Date        Holes  Score  Rating  Slope  PCC  Differential  Exceptional  Index\n");
  }
  void line(const Line& l, Sink& out) override {
    const std::optional<int>& index = l.outcome.index_tenths_after_day;
    const std::string row =
        format("%s  %5d  %5d  %6s  %5d  %3d  %12s  %11s  %5s", iso_date(l.round).c_str(), l.round.holes, l.round.score,
               tenths_text(l.round.rating_tenths()).c_str(), l.round.slope, l.round.pcc,
               number_or_empty(l.outcome.differential_tenths).c_str(),
               tenths_text(l.outcome.exceptional_tenths).c_str(), index ? whs_index_text(*index).c_str() : "");
    out.put(row.substr(0, row.find_last_not_of(' ') + 1) + "\n");
    // Where the round was played and how it counts, on a line of its own below it.
    if (!l.round.has_scorecard_columns()) return;
    const Scorecard* c = l.round.card.get();
    std::string below;
    if (c && (!c->course.empty() || !c->tee.empty()))
      below =
          printable(c->course) + "/" + printable(c->tee) + (c->gender ? c->gender == 'f' ? " (women)" : " (men)" : "");
    if (l.round.type != ScoreType::kUnsaid)
      below += (below.empty() ? "" : ", ") + std::string(score_type_text(l.round.type));
    if (c && c->has_holes()) {
      const std::string gross = gross_text(l.round);
      below += (below.empty() ? "" : ", ") +
               (gross.empty() ? std::string("hole scores, not every hole holed out") : "gross " + gross);
    }
    if (!below.empty()) out.put("            " + below + "\n");
  }
  void tail(bool none, Sink& out) override {
    if (none) out.put("No rounds in the archive.\n");
  }
};

}  // namespace

Outcome history(const std::string& dir, Format kind, Sink& out) {
  const RecordRead record = read_record(dir);
  if (!record.archive_error.empty()) return with_record_words(failure(record.archive_error), record);
  const WhsRecord whs = whs_record(record.archive);
  const bool cards = std::any_of(record.archive.begin(), record.archive.end(),
                                 [](const Round& r) { return r.has_scorecard_columns(); });
  CsvWriter csv(cards);
  JsonWriter json(cards);
  TextWriter text;
  Writer& writer = kind == Format::kCsv    ? static_cast<Writer&>(csv)
                   : kind == Format::kJson ? static_cast<Writer&>(json)
                                           : static_cast<Writer&>(text);
  // As export does: a date the calendar lacks is listed as recorded, and said.
  std::string odd_dates;
  const std::string archive_path = Files(dir).shown_path(ArchiveFile::kName);
  writer.head(out);
  for (std::size_t k : newest_first(record.archive)) {
    writer.line({record.archive[k], whs.rounds[k]}, out);
    if (std::string odd = no_calendar_date(record.archive[k]); !odd.empty())
      odd_dates += "velk: " + archive_path + ": " + odd + "; the round is listed with the date as recorded\n";
  }
  writer.tail(record.archive.empty(), out);
  return with_record_words(Outcome{0, "", odd_dates}, record);
}

Outcome history(const std::string& dir, Format kind) {
  Sink out;
  Outcome o = history(dir, kind, out);
  o.out = out.text();
  return o;
}

}  // namespace velk
