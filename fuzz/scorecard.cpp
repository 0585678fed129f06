// The scorecard's path on bytes of any kind: a tee file imported with `velk tees import`, a round
// posted with `velk add --tee`, and a CSV of hole scores imported. Each gives a clear error that
// leaves the folder as it was, or what it says; none ever crashes. A posted round counts each
// hole at most its most, and an import that went through, given again, records nothing.
//
// Input: a byte of choices (bit 0: the record holds rounds that give an index; bits 1-2: the
// card's nine, none, front or back; bits 3-4: its gender, none, m or f), then the tee file (two
// bytes of length, little-endian, then its bytes), then the card (two bytes of length, then its
// words, one a line: the date, the tee's name, the hole scores), then the CSV to import.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/add.h"
#include "commands/import.h"
#include "commands/tees.h"
#include "model/card_posting.h"
#include "model/tee_text.h"
#include "model/whs_record.h"
#include "said.h"
#include "scratch.h"
#include "store/files.h"
#include "store/record_files.h"
#include "store/tee_file.h"

namespace {

using velk::fuzz::check_said;
using velk::fuzz::fail;
using velk::fuzz::files_of;

constexpr std::chrono::year_month_day kToday{std::chrono::year{2026}, std::chrono::December, std::chrono::day{31}};

struct Input {
  std::string_view rest;
  std::string_view part() {
    if (rest.size() < 2) return std::exchange(rest, {});
    const std::size_t n = std::min<std::size_t>(
        static_cast<unsigned char>(rest[0]) | (static_cast<unsigned char>(rest[1]) << 8), rest.size() - 2);
    const std::string_view p = rest.substr(2, n);
    rest.remove_prefix(2 + n);
    return p;
  }
};

std::vector<velk::Round> archive_of(const std::string& dir) {
  velk::Files files(dir);
  velk::RecordFiles record(files);
  record.load();
  return record.archive();
}

int rounds_said(const std::string& out) {
  const std::size_t at = out.rfind('\n', out.size() - 1 - (out.empty() ? 0 : 1));
  int n = -1;
  if (std::sscanf(out.c_str() + (at == std::string::npos ? 0 : at + 1), "%d round", &n) != 1)
    fail("no count of the rounds recorded: " + out);
  return n;
}

void check_outcome(const velk::Outcome& o, const std::map<std::string, std::string>& before,
                   const velk::fuzz::Scratch& dir, const char* what) {
  check_said(o.err, true);
  if (o.status == 0) {
    check_said(o.out, false);
    return;
  }
  if (o.status != 1) fail(std::string(what) + ": the exit status is " + std::to_string(o.status));
  if (o.err.empty()) fail(std::string(what) + " failed without saying why");
  if (files_of(dir) != before) fail(std::string(what) + " failed and changed the folder");
}

// A tee file imported: all or nothing, and once in, it lists as the file it reads back as.
void import_tee_file(const velk::fuzz::Scratch& dir, const velk::fuzz::Scratch& outside, std::string_view bytes) {
  outside.put("in.csv", bytes);
  const std::map<std::string, std::string> before = files_of(dir);
  const velk::Outcome o = velk::import_tees(dir.at("tees.csv"), outside.at("in.csv"));
  check_outcome(o, before, dir, "tees import");
  if (o.status != 0) return;
  const velk::Outcome listed = velk::list_tees(dir.at("tees.csv"), velk::Format::kCsv);
  if (listed.status != 0) fail("the tees imported do not list: " + listed.err);
  velk::TeeLoad load;
  const std::vector<velk::Tee> tees = velk::read_tees(listed.out, load);
  if (load.damaged()) fail("the tee file written does not read back: " + load.faults.front());
  if (velk::tees_text(tees) != listed.out) fail("the tee file does not read back as it was written");
  outside.put("again.csv", listed.out);
  const velk::Outcome again = velk::import_tees(dir.at("tees.csv"), outside.at("again.csv"));
  const bool nothing_new = again.out.rfind("0 tees added, 0 replaced, ", 0) == 0;
  if (tees.empty() ? again.status != 1 : again.status != 0 || !nothing_new)
    fail("the tees listed, imported again, change the file: " + again.out + again.err);
}

// A card posted: its round is the tee's, and counts no hole above its most.
void post_card(const velk::fuzz::Scratch& dir, std::uint8_t choices, std::string_view words) {
  std::vector<std::string> w;
  for (std::size_t from = 0; from <= words.size();) {
    const std::size_t nl = std::min(words.find('\n', from), words.size());
    w.emplace_back(words.substr(from, nl - from));
    from = nl + 1;
  }
  if (w.size() < 2) return;
  velk::CardGiven card{w[0], w[1], {w.begin() + 2, w.end()}};
  if (choices & 6) card.nine = (choices & 6) == 2 ? "front" : "back";
  if (choices & 24) card.gender = (choices & 24) == 8 ? "m" : "f";
  const std::vector<velk::Round> archive_before = archive_of(dir.path());
  const std::map<std::string, std::string> before = files_of(dir);
  const velk::Outcome o = velk::add_from_card(dir.path(), dir.at("tees.csv"), card, kToday);
  check_outcome(o, before, dir, "add --tee");
  if (o.status != 0) return;
  const std::vector<velk::Round> archive_after = archive_of(dir.path());
  if (archive_after.size() != archive_before.size() + 1) fail("a card posted did not add one round");
  const velk::Round& r = archive_after.back();
  if (!r.card || !r.card->has_holes()) fail("a round posted from its card keeps no card");
  // The round's score again, from its tee and the index its day found.
  velk::TeeLoad load;
  const std::vector<velk::Tee> tees = velk::read_tees(velk::fuzz::read_bytes(dir.at("tees.csv")), load);
  const velk::Tee* tee = nullptr;
  velk::find_tee(tees, {r.card->course, r.card->tee, r.card->gender}, tee);
  if (!tee) fail("a round posted from a tee the file does not hold");
  const velk::Nine nine = r.holes == 18           ? velk::Nine::kAll
                          : !card.nine            ? velk::Nine::kAll
                          : *card.nine == "front" ? velk::Nine::kFront
                                                  : velk::Nine::kBack;
  std::vector<int> scores;
  for (int h : velk::holes_played(*tee, nine)) scores.push_back(r.card->holes[static_cast<std::size_t>(h - 1)]);
  const velk::CardFigures f =
      velk::card_figures(*tee, nine, scores, velk::index_in_effect_on(velk::whs_record(archive_before), r.date));
  if (f.adjusted_gross != r.score) fail("a posted round's score is not its card's adjusted gross score");
  for (std::size_t k = 0; k < scores.size(); ++k)
    if (scores[k] < 1 && scores[k] != velk::kNotHoledOut) fail("a hole score out of its range was posted");
}

// A CSV of rounds imported: all or nothing, what it says, and nothing again the second time.
void import_rows(const velk::fuzz::Scratch& dir, const velk::fuzz::Scratch& outside, std::string_view csv) {
  outside.put("rounds.csv", csv);
  const std::size_t had = archive_of(dir.path()).size();
  const std::map<std::string, std::string> before = files_of(dir);
  const velk::Outcome o = velk::import_rounds(dir.path(), outside.at("rounds.csv"), kToday, dir.at("tees.csv"));
  check_outcome(o, before, dir, "import");
  if (o.status != 0) return;
  if (archive_of(dir.path()).size() != had + static_cast<std::size_t>(rounds_said(o.out)))
    fail("the import recorded other than the rounds it says: " + o.out);
  const std::map<std::string, std::string> after = files_of(dir);
  const velk::Outcome again = velk::import_rounds(dir.path(), outside.at("rounds.csv"), kToday, dir.at("tees.csv"));
  if (again.status != 0 || rounds_said(again.out) != 0)
    fail("the same rows, imported again, record rounds: " + again.out + again.err);
  if (files_of(dir) != after) fail("the same rows, imported again, changed the folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velk::fuzz::Scratch dir, outside;
  if (size < 1) return -1;
  const std::uint8_t choices = data[0];
  Input in{std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
  const std::string_view tee_file = in.part(), card = in.part(), csv = in.rest;
  dir.clean();
  if (choices & 1)
    for (int day = 1; day <= 3; ++day)
      if (velk::add_round(dir.path(),
                          {"2026-05-0" + std::to_string(day), "96", "72.0", "113", std::nullopt, std::nullopt}, kToday)
              .status != 0)
        fail("cannot make the starting record");
  import_tee_file(dir, outside, tee_file);
  post_card(dir, choices, card);
  import_rows(dir, outside, csv);
  return 0;
}
