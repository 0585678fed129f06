// The whole program, headless, on keys and a starting "scores" the fuzzer chooses. Nothing may
// crash, the program must end with its closing screen, and "scores" must end as it started or
// as the last history stored, twenty readable lines: never half-written.
//
// Input: one byte of set-up (see Setup), two bytes giving the length of "scores" (little-endian),
// the bytes of "scores", then the keyboard's bytes to the end.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/printer.h"
#include "scratch.h"
#include "shell/dispatcher.h"
#include "store/files.h"
#include "model/archived.h"
#include "store/record_files.h"
#include "store/scores_file.h"

namespace {

using velk::Screen;
using velk::fuzz::fail;

struct Setup {
  enum class Name { kStored, kMissing, kEmpty } name;
  enum class Scores { kFile, kMissing, kDirectory } scores;
  int failing_writes;  // the first writes fail as on a full disk
  bool printer_refuses;

  explicit Setup(std::uint8_t b) {
    const int n = b & 3, s = (b >> 2) & 3;
    name = n == 2 ? Name::kMissing : n == 3 ? Name::kEmpty : Name::kStored;
    scores = s == 2 ? Scores::kMissing : s == 3 ? Scores::kDirectory : Scores::kFile;
    failing_writes = (b >> 4) & 3;
    printer_refuses = (b >> 6) & 1;
  }
};

// The rounds a scores file loads as, each as storing writes it.
std::multiset<std::string> rounds_of(std::string_view bytes) {
  std::multiset<std::string> rounds;
  for (int n = 0; n < velk::kSlots && !bytes.empty(); ++n) {
    const std::size_t nl = bytes.find('\n');
    velk::Round s{};
    if (velk::parse_line(bytes.substr(0, nl), s) && !velk::no_round(s)) rounds.insert(velk::stored_line(s));
    bytes = nl == std::string_view::npos ? std::string_view() : bytes.substr(nl + 1);
  }
  return rounds;
}

bool shows(const Screen& s, std::string_view text) {
  for (int r = 0; r < velk::kRows; ++r)
    if (s.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

// The store's file layer with a full disk for the first few writes, each cut off halfway, and a
// record of what "scores" last received whole.
class FuzzFiles : public velk::Files {
 public:
  FuzzFiles(std::string dir, int failing, const Screen& shown) : Files(std::move(dir)), failing_(failing), shown_(shown) {}

  using Files::store;
  velk::Stored store(std::string_view name, std::string_view bytes, const StoreOptions& how) override {
    if (name == velk::ScoresFile::kName) check_nothing_dropped(bytes);
    velk::Stored s = Files::store(name, bytes, how);
    last_failed = !s.written();
    if (name == velk::ScoresFile::kName && s.written()) stored = std::string(bytes);
    return s;
  }
  std::optional<std::string> stored;
  bool last_failed = false;  // the last write, of "scores", the archive or the journal, did not go through

 private:
  // A batch of new rounds drops no round of the history it was added to while the result still
  // has an empty slot. (A change replaces its round, and erasing drops them all.)
  void check_nothing_dropped(std::string_view bytes) {
    if (!shows(shown_, "THE SCORES COULD NOT BE ")) batch_ = shows(shown_, "DO YOU WANT TO RECORD ANOTHER SCORE");
    if (!batch_) return;
    const std::multiset<std::string> after = rounds_of(bytes);
    if (after.size() >= static_cast<std::size_t>(velk::kSlots)) return;
    auto before = Files::read(velk::ScoresFile::kName, 1 << 20);
    if (before.status != Read::kOk) return;
    const std::multiset<std::string> had = rounds_of(before.bytes);
    for (const std::string& round : had)
      if (after.count(round) < had.count(round))
        fail("a round was dropped while an empty slot was free: " + round);
  }

 protected:
  bool write_all(int fd, std::string_view bytes) override {
    if (failing_ == 0) return Files::write_all(fd, bytes);
    --failing_;
    Files::write_all(fd, bytes.substr(0, bytes.size() / 2));
    errno = ENOSPC;
    return false;
  }

 private:
  int failing_;
  const Screen& shown_;  // the screen at the last key wait
  bool batch_ = false;   // the store in progress is a batch of new rounds
};

class Keys : public velk::Backend {
 public:
  explicit Keys(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::uint8_t> read_byte() override {
    if (next_ >= bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[next_++]);
  }
  void present(const Screen& s) override {
    if (s.row < 0 || s.row >= velk::kRows || s.col < 0 || s.col >= velk::kCols) fail("the cursor left the screen");
    last = s;
  }
  Screen last;

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

class Paper : public velk::Printer {
 public:
  explicit Paper(bool refuses) : refuses_(refuses) {}
  std::string print(std::string_view) override { return refuses_ ? "the printer is out of paper" : ""; }

 private:
  bool refuses_;
};

std::size_t code_points(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

void check_rows(const Screen& s) {
  for (int r = 0; r < velk::kRows; ++r)
    if (code_points(s.row_text(r)) != static_cast<std::size_t>(velk::kCols))
      fail("row " + std::to_string(r) + " is not 80 cells");
}

void check_closing_screen(const Screen& s) {
  if (s.row_text(0) != "END OF VELK" + std::string(69, ' ')) fail("the closing screen is not END OF VELK");
  for (int r = 1; r < velk::kRows; ++r)
    if (s.row_text(r) != std::string(80, ' ')) fail("the closing screen has more than END OF VELK");
}

const std::string kErased = "║                           ALL SCORES HAVE BEEN ERASED                        ║";

std::string empty_file() {
  std::string all;
  for (int n = 0; n < velk::kSlots; ++n) all += velk::empty_line();
  return all;
}

// Every line as storing or erasing writes it, so that loading it gives back the same history.
void check_stored(const std::string& bytes) {
  std::size_t from = 0;
  int lines = 0;
  for (std::size_t nl; (nl = bytes.find('\n', from)) != std::string::npos; from = nl + 1, ++lines) {
    const std::string line = bytes.substr(from, nl + 1 - from);
    velk::Round s{};
    if (line != velk::empty_line() && !(velk::parse_line(line, s) && velk::stored_line(s) == line))
      fail("stored line " + std::to_string(lines) + " does not load back as written: " + line);
  }
  if (lines != velk::kSlots || from != bytes.size()) fail("\"scores\" was not stored as twenty whole lines");
}

// For reproducing a finding by hand: the screen at the last key wait and the files left.
void show(const Screen& s, const velk::fuzz::Scratch& dir) {
  for (int r = 0; r < velk::kRows; ++r) std::fprintf(stderr, "%s\n", s.row_text(r).c_str());
  for (const char* name : {"scores", "scores.bak", "name.fil"})
    if (auto bytes = dir.get(name)) std::fprintf(stderr, "--- %s\n%s", name, bytes->c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velk::fuzz::Scratch dir;
  if (size < 3) return -1;  // not kept in the corpus
  const Setup setup(data[0]);
  const std::size_t scores_len = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
  const std::string start(reinterpret_cast<const char*>(data) + 3, scores_len);
  const std::string_view keys(reinterpret_cast<const char*>(data) + 3 + scores_len, size - 3 - scores_len);

  dir.clean();
  if (setup.name == Setup::Name::kStored) dir.put("name.fil", "Pat Golfer\n");
  if (setup.name == Setup::Name::kEmpty) dir.put("name.fil", "");
  if (setup.scores == Setup::Scores::kFile) dir.put("scores", start);
  if (setup.scores == Setup::Scores::kDirectory) std::filesystem::create_directory(dir.at("scores"));

  Keys backend(keys);
  FuzzFiles files(dir.path(), setup.failing_writes, backend.last);
  Paper paper(setup.printer_refuses);
  velk::Console console(backend);
  velk::Dispatcher dispatcher(console, files, paper);
  if (dispatcher.run() != 0) fail("the exit status is not 0");
  if (std::getenv("VELK_FUZZ_SHOW")) show(backend.last, dir);
  check_rows(backend.last);
  // A failure is never shown as success, nor the other way round. A directory named "scores"
  // is refused before any write is tried.
  const Screen& last = backend.last;
  const bool notice = last.row_text(1).rfind("║   THE SCORES COULD NOT BE ", 0) == 0 &&
                      last.row_text(3).find("THE FILE \"scores\" IS UNCHANGED.") != std::string::npos;
  if (notice && !files.last_failed && setup.scores != Setup::Scores::kDirectory)
    fail("the failure notice stands though the last write went through");
  if (last.row_text(4) == kErased && (files.last_failed || files.stored != empty_file()))
    fail("the erase is shown as done though it was not stored");
  check_closing_screen(console.screen());

  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().find(".tmp") != std::string::npos)
      fail(entry.path().filename().string() + " was left behind");
  if (dir.has("scores.bak.1")) fail("one damaged file was kept twice");
  if (setup.scores == Setup::Scores::kDirectory) {
    if (!std::filesystem::is_directory(dir.at("scores")) || files.stored) fail("a directory named scores was replaced");
  } else if (files.stored) {
    if (dir.get("scores") != files.stored) fail("\"scores\" is not what was last stored");
    check_stored(*files.stored);
  } else if (dir.get("scores") != (setup.scores == Setup::Scores::kFile ? std::optional(start) : std::nullopt)) {
    fail("\"scores\" changed though nothing was stored");
  }
  if (auto bak = dir.get("scores.bak"); bak && (setup.scores != Setup::Scores::kFile || *bak != start))
    fail("scores.bak is not the starting file");
  // The archive, once written, reads whole, and with what a load adds holds every round of the
  // slots.
  if (setup.scores != Setup::Scores::kDirectory) {
    velk::Files quiet(dir.path());
    velk::RecordFiles record(quiet);
    const velk::Slots twenty = record.load();
    if (!record.archive_load().bad_lines.empty()) fail("the archive does not read whole");
    if (velk::with_slots_added(record.archive(), twenty) != record.archive())
      fail("a round of the slots is missing from the archive a load gives");
  }
  return 0;
}
