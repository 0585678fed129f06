/*
 * Turns the journal of a save into one string and back: the scores before and after as bytes, the
 * archive before and after as one hash per round, and an optional base. journal_text puts a count
 * before each variable part and ends with a hash of all the text above it. read_journal checks
 * that hash first, then takes the parts off the front of one shrinking view in the order they were
 * written, so the two must change together. A count that does not fit or a byte left over gives
 * nullopt, not half a journal.
 */
#include "store/journal.h"

#include <algorithm>
#include <cstdlib>

#include "base/format.h"
#include "base/hash.h"
#include "store/archive_file.h"

namespace velk {
namespace {

constexpr std::string_view kHead = "velk journal 2\n";
constexpr std::string_view kEarlierHead = "velk journal 1\n";
constexpr std::size_t kHashBytes = sizeof(RoundHash);

// A number on a line of its own, or several separated by blanks.
std::optional<std::vector<std::uint64_t>> numbers_line(std::string_view& rest, std::size_t count) {
  const std::size_t nl = rest.find('\n');
  // Three 20-digit numbers and two blanks make 62 characters, so 80 leaves room while a long
  // stretch of bytes is refused before it is copied.
  if (nl == std::string_view::npos || nl > 80) return std::nullopt;
  std::string line(rest.substr(0, nl));
  rest.remove_prefix(nl + 1);
  std::vector<std::uint64_t> out;
  const char* p = line.c_str();
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0 && *p++ != ' ') return std::nullopt;
    // strtoull alone would also take leading blanks and a sign, so that "-1" became a huge count.
    if (*p < '0' || *p > '9') return std::nullopt;
    char* end = nullptr;
    // A number too large for 64 bits comes back as the largest one, which the callers' bounds then
    // refuse.
    out.push_back(std::strtoull(p, &end, 10));
    p = end;
  }
  if (*p != '\0') return std::nullopt;
  return out;
}

// A length on a line of its own, then that many bytes.
std::optional<std::string> counted_part(std::string_view& rest) {
  auto n = numbers_line(rest, 1);
  // Checked against what is left after the count's own line: "3\nabcd" gives "abc" and leaves "d".
  if (!n || (*n)[0] > rest.size()) return std::nullopt;
  std::string part(rest.substr(0, (*n)[0]));
  rest.remove_prefix((*n)[0]);
  return part;
}

// Lowest byte first whatever the machine's own order, so 0x0102 is written as 02 01 and then
// zeros; hashes_part reads it the same way.
void append_hashes(std::string& out, std::span<const RoundHash> hashes) {
  const std::size_t from = out.size();
  out.resize(from + hashes.size() * kHashBytes);
  char* at = out.data() + from;
  for (RoundHash h : hashes)
    for (std::size_t b = 0; b < kHashBytes; ++b) *at++ = static_cast<char>((h >> (8 * b)) & 0xFF);
}

std::optional<std::vector<RoundHash>> hashes_part(std::string_view& rest, std::uint64_t count) {
  // Divides rather than multiplies, since a huge count times the hash size could wrap round and
  // pass; it also comes before the vector is allocated.
  if (count > rest.size() / kHashBytes) return std::nullopt;
  std::vector<RoundHash> hashes(count);
  for (std::uint64_t k = 0; k < count; ++k) {
    RoundHash h = 0;
    for (std::size_t b = 0; b < kHashBytes; ++b)
      h |= static_cast<RoundHash>(static_cast<unsigned char>(rest[k * kHashBytes + b])) << (8 * b);
    hashes[k] = h;
  }
  rest.remove_prefix(count * kHashBytes);
  return hashes;
}

// Sixteen digits, zero-padded, and a line end: the 17 bytes read_journal cuts off the end.
std::string check_line(std::string_view body) {
  return format("%016llx\n", static_cast<unsigned long long>(fnv1a(body)));
}

}  // namespace

// Hashes the round's archive line, so rounds that are written alike hash alike, and a change to
// the line's format changes the hashes.
RoundHash round_hash(const Round& round) {
  if (round.has_scorecard_columns()) return fnv1a(scorecard_archive_line(round));
  char line[kLongestArchiveLine];
  return fnv1a(std::string_view(line, put_archive_line(line, round)));
}

std::vector<RoundHash> round_hashes(std::span<const Round> rounds) {
  std::vector<RoundHash> hashes;
  hashes.reserve(rounds.size());
  for (const Round& r : rounds) hashes.push_back(round_hash(r));
  return hashes;
}

std::string journal_text(const Journal& j) {
  const std::vector<RoundHash>& before = j.archive_before;
  const std::vector<RoundHash>& after = j.archive_after;
  // A save changes the archive in one place at most: the rest is said by how much of it stays.
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  // Stops short of the prefix, so no hash is counted twice: from A A to A, prefix is 1 and suffix
  // stays 0, where a suffix of 1 would make the middle's size wrap below zero.
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  // From A B to A C B, prefix and suffix are 1 and only C is written.
  const std::span<const RoundHash> middle(after.data() + prefix, after.size() - prefix - suffix);

  std::string t(kHead);
  t += format("%zu\n", j.scores_before.size()) + j.scores_before;
  t += format("%zu\n", j.scores_after.size()) + j.scores_after;
  t += format("%zu\n", before.size());
  append_hashes(t, before);
  t += format("%zu %zu %zu\n", prefix, suffix, middle.size());
  append_hashes(t, middle);
  t += j.base ? "1\n" : "0\n";
  if (j.base) {
    t += format("%zu\n", j.base->scores.size()) + j.base->scores;
    t += format("%zu\n", j.base->archive.size());
    append_hashes(t, j.base->archive);
  }
  t += check_line(t);
  return t;
}

std::optional<Journal> read_journal(std::string_view bytes) {
  if (!bytes.starts_with(kHead) || bytes.size() < kHead.size() + 17) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 17);
  if (check_line(body) != bytes.substr(body.size())) return std::nullopt;
  std::string_view rest = body.substr(kHead.size());
  Journal j;
  auto scores_before = counted_part(rest);
  // Each part is read only if the one before it was, as a failed read leaves no known place to go
  // on from.
  auto scores_after = scores_before ? counted_part(rest) : std::nullopt;
  if (!scores_after) return std::nullopt;
  j.scores_before = std::move(*scores_before);
  j.scores_after = std::move(*scores_after);
  auto count = numbers_line(rest, 1);
  auto before = count ? hashes_part(rest, (*count)[0]) : std::nullopt;
  if (!before) return std::nullopt;
  auto shape = numbers_line(rest, 3);
  if (!shape) return std::nullopt;
  const std::uint64_t prefix = (*shape)[0], suffix = (*shape)[1];
  // The first test keeps the subtraction from wrapping; together they keep both ranges below
  // inside `before`, without overlap.
  if (prefix > before->size() || suffix > before->size() - prefix) return std::nullopt;
  auto middle = hashes_part(rest, (*shape)[2]);
  auto has_base = middle ? numbers_line(rest, 1) : std::nullopt;
  if (!has_base || (*has_base)[0] > 1) return std::nullopt;
  if ((*has_base)[0] == 1) {
    auto scores = counted_part(rest);
    auto held = scores ? numbers_line(rest, 1) : std::nullopt;
    auto archive = held ? hashes_part(rest, (*held)[0]) : std::nullopt;
    if (!archive) return std::nullopt;
    j.base = Journal::Base{std::move(*scores), std::move(*archive)};
  }
  if (!rest.empty()) return std::nullopt;
  j.archive_after.assign(before->begin(), before->begin() + static_cast<long>(prefix));
  j.archive_after.insert(j.archive_after.end(), middle->begin(), middle->end());
  j.archive_after.insert(j.archive_after.end(), before->end() - static_cast<long>(suffix), before->end());
  // Moved only now, because archive_after was just built from it.
  j.archive_before = std::move(*before);
  return j;
}

// This layout has no check line: only the head, the two lengths and the exact end are tested.
std::optional<EarlierJournal> read_earlier_journal(std::string_view bytes) {
  if (!bytes.starts_with(kEarlierHead)) return std::nullopt;
  std::string_view rest = bytes.substr(kEarlierHead.size());
  auto scores = counted_part(rest);
  auto archive = scores ? counted_part(rest) : std::nullopt;
  if (!archive || !rest.empty()) return std::nullopt;
  return EarlierJournal{*scores, *archive};
}

}  // namespace velk
