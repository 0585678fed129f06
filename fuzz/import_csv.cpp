// `velk import` on a CSV file of arbitrary bytes, into a folder with or without a record: a
// clear error or rounds, never a crash; all or nothing (a failed import leaves the folder's
// files byte for byte); and an import that went through, given again, records nothing.
//
// Input: one byte choosing the folder's record (see kRecords), then the file's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commands/import.h"
#include "model/archived.h"
#include "model/batch.h"
#include "said.h"
#include "scratch.h"
#include "store/archive_file.h"
#include "store/files.h"
#include "store/record_files.h"

namespace {

using velk::fuzz::check_said;
using velk::fuzz::fail;
using velk::fuzz::files_of;

// The folder before the import: rounds a save of VELK's own recorded, or "scores" alone as an
// earlier version left it.
struct Record {
  std::vector<velk::Round> rounds;
  const char* scores_alone = nullptr;
};
const Record kRecords[] = {
    {},
    {{velk::archive_round({2024, 6, 20}, 18, 88, 713, 128, 0), velk::archive_round({2024, 6, 2}, 18, 70, 725, 130, 0)}},
    // A nine-hole round, one older than the rest, and one recorded twice.
    {{velk::archive_round({2024, 3, 5}, 9, 44, 355, 120, 0), velk::archive_round({1990, 1, 2}, 18, 95, 720, 130, 0),
      velk::archive_round({2024, 6, 20}, 18, 88, 713, 128, 0),
      velk::archive_round({2024, 6, 20}, 18, 88, 713, 128, 0)}},
    {{}, "2024  6 20 88  71.3  128 14.74\n"},
};

std::vector<velk::Round> archive_of(const std::string& dir) {
  velk::Files files(dir);
  velk::RecordFiles record(files);
  record.load();
  if (!record.archive_load().bad_lines.empty()) fail("the archive does not read whole");
  return record.archive();
}

int rounds_said(const std::string& out) {
  int n = -1;
  if (std::sscanf(out.c_str(), "%d round", &n) != 1) fail("the import does not say how many rounds: " + out);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velk::fuzz::Scratch dir, outside;
  if (size < 1) return -1;
  const Record& record = kRecords[data[0] % std::size(kRecords)];
  const std::string_view csv(reinterpret_cast<const char*>(data) + 1, size - 1);

  dir.clean();
  if (record.scores_alone) {
    std::string scores = record.scores_alone;
    for (int n = 1; n < velk::kSlots; ++n) scores += velk::empty_line();
    dir.put("scores", scores);
  } else if (!record.rounds.empty()) {
    velk::Files files(dir.path());
    velk::RecordFiles made(files);
    made.load();
    const velk::Saved s = made.save([&](velk::Slots& twenty, std::vector<velk::Round>& archive) {
      std::vector<velk::Round> added;
      velk::record_batch(twenty, archive, record.rounds, added, velk::Rows::kTyped);
      archive.insert(archive.end(), added.begin(), added.end());
      return std::optional<std::string>();
    });
    if (!s.stored()) fail("cannot make the starting record: " + s.reason);
  }
  outside.put("rounds.csv", csv);
  const std::string file = outside.at("rounds.csv");
  const std::map<std::string, std::string> before = files_of(dir);
  const std::vector<velk::Round> archive_before = archive_of(dir.path());

  const velk::Outcome first = velk::import_rounds(dir.path(), file);
  // For reproducing a finding by hand: what the import said.
  if (std::getenv("VELK_FUZZ_SHOW"))
    std::fprintf(stderr, "status %d\n--- out\n%s--- err\n%s", first.status, first.out.c_str(), first.err.c_str());
  check_said(first.err, true);
  if (first.status != 0) {
    if (first.status != 1) fail("the import's exit status is " + std::to_string(first.status));
    if (first.err.empty() || !first.out.empty()) fail("a failed import does not say why on standard error alone");
    if (files_of(dir) != before) fail("a failed import changed the folder");
    return 0;
  }
  check_said(first.out, false);
  if (std::count(first.out.begin(), first.out.end(), '\n') != 1) fail("the import's summary is not one line");
  // Every round the record held is still there, with those the summary counts.
  const std::vector<velk::Round> archive_after = archive_of(dir.path());
  std::vector<std::string> had, has;
  for (const auto& r : archive_before) had.push_back(velk::archive_line(r));
  for (const auto& r : archive_after) has.push_back(velk::archive_line(r));
  std::sort(had.begin(), had.end());
  std::sort(has.begin(), has.end());
  if (!std::includes(has.begin(), has.end(), had.begin(), had.end())) fail("the import lost a round of the record");
  if (has.size() - had.size() != static_cast<std::size_t>(rounds_said(first.out)))
    fail("the import recorded other than the rounds it says: " + first.out);
  {
    velk::Files files(dir.path());
    velk::RecordFiles loaded(files);
    const velk::Slots twenty = loaded.load();
    if (velk::with_slots_added(loaded.archive(), twenty) != loaded.archive())
      fail("a round of the slots is missing from the archive");
  }

  const std::map<std::string, std::string> after = files_of(dir);
  const velk::Outcome again = velk::import_rounds(dir.path(), file);
  if (again.status != 0) fail("the same file, imported again, fails: " + again.err);
  if (rounds_said(again.out) != 0) fail("the same file, imported again, records rounds: " + again.out);
  if (files_of(dir) != after) fail("the same file, imported again, changed the folder");
  if (velk::fuzz::read_bytes(file) != csv) fail("the import changed the file it read");
  return 0;
}
