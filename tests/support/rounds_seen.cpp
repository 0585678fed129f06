/*
 * Remembers how many copies of each round the twenty slots held and reports those the archive has
 * fewer of, with the archive line as the key for comparing.
 */
#include "support/rounds_seen.h"

#include <algorithm>

#include "model/archived.h"
#include "store/archive_file.h"

namespace velk::test {

std::string RoundsSeen::missing(const Slots& twenty, const std::vector<Round>& archive) {
  std::map<std::string, int> in_twenty, in_archive;
  for (const Round& r : twenty)
    if (!no_round(r) && archivable(r)) ++in_twenty[archive_line(archived(r))];
  for (const Round& r : archive) ++in_archive[archive_line(r)];
  // The maximum, not the sum: a round met in two loads needs one archive line, two equal rounds in
  // one load need two.
  for (const auto& [round, n] : in_twenty) seen_[round] = std::max(seen_[round], n);
  std::string gone;
  for (const auto& [round, n] : seen_)
    if (in_archive[round] < n) gone += round + "\n";
  return gone;
}

void RoundsSeen::start_from(const std::vector<Round>& archive) {
  seen_.clear();
  for (const Round& r : archive) ++seen_[archive_line(r)];
}

}  // namespace velk::test
