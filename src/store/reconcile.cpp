#include "store/reconcile.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "model/archived.h"
#include "model/batch.h"
#include "model/slots.h"
#include "store/scores_file.h"

namespace velk {
namespace {

// What a round of the slots and an eighteen-hole round of the archive have in common when they
// are the same round (same_round): the archive also keeps the holes and the playing conditions.
struct SlotKey {
  int16_t year, month, day, score;
  int rating_tenths;
  int16_t slope;
  auto operator<=>(const SlotKey&) const = default;
};

SlotKey slot_key(const Round& r) {
  return {r.date.year, r.date.month, r.date.day, r.score, r.rating_tenths(), r.slope};
}

// The key of an eighteen-hole round of the archive; a nine-hole one is in no slot.
std::optional<SlotKey> archive_key(const Round& a) {
  if (a.holes != 18) return std::nullopt;
  return slot_key(a);
}

// How many rounds the lists do not share, counted as multisets.
std::size_t distance(const std::vector<RoundHash>& a, const std::vector<RoundHash>& b) {
  std::unordered_map<RoundHash, long> count;
  for (RoundHash h : a) ++count[h];
  for (RoundHash h : b) --count[h];
  std::size_t d = 0;
  for (const auto& [h, n] : count) d += static_cast<std::size_t>(n < 0 ? -n : n);
  return d;
}

// The rounds of the archive that were not in it when VELK last wrote it: of equal ones, the
// later recorded.
std::vector<bool> new_since(const std::vector<RoundHash>& now, const std::vector<RoundHash>& base) {
  std::unordered_map<RoundHash, long> left;
  for (RoundHash h : base) ++left[h];
  std::vector<bool> fresh(now.size(), false);
  for (std::size_t k = 0; k < now.size(); ++k) {
    auto it = left.find(now[k]);
    if (it != left.end() && it->second > 0)
      --it->second;
    else
      fresh[k] = true;
  }
  return fresh;
}

// A round of the slots, by slot.
struct Placed {
  int slot;
  Round round;
};

// The rounds of `from` that `to` does not hold (as multisets, by their stored lines), with their
// slots in `from`.
std::vector<Placed> missing_from(const Slots& from, const Slots& to) {
  std::map<std::string, int> left;
  for (const Round& r : to)
    if (!no_round(r)) ++left[stored_line(r)];
  std::vector<Placed> out;
  for (int slot = 0; slot < kSlots; ++slot) {
    const Round& r = from[static_cast<std::size_t>(slot)];
    if (no_round(r)) continue;
    int& n = left[stored_line(r)];
    if (n > 0)
      --n;
    else
      out.push_back({slot, r});
  }
  return out;
}

class Carrier {
 public:
  explicit Carrier(Reconciled& out) : out_(out) {
    for (const Round& r : out_.twenty)
      if (!no_round(r) && archivable(r)) ++need_[slot_key(r)];
    for (const Round& a : out_.archive)
      if (auto k = archive_key(a)) ++have_[*k];
  }

  // Rounds of the slots that the archive no longer holds, though VELK wrote them there (a round
  // typed into "scores" by hand is the archive's to gain, not the slots' to lose).
  void take_out_of_slots(const Slots& base) {
    std::map<SlotKey, long> written, gone;
    for (const Round& r : base)
      if (!no_round(r) && archivable(r)) ++written[slot_key(r)];
    for (const auto& [k, n] : written) gone[k] = std::max(0L, std::min(n, need_[k]) - have_[k]);
    for (Round& r : out_.twenty) {
      if (no_round(r) || !archivable(r)) continue;
      const SlotKey k = slot_key(r);
      if (gone[k] == 0) continue;
      --gone[k];
      --need_[k];
      out_.hand_edits.push_back({HandEdit::Kind::kArchiveRemoved, r});
      r = kEmptySlot;
    }
    sort_by_date(out_.twenty);
  }

  void change(const Round& from, const Round& to) {
    const bool spare = archivable(from) && have_[slot_key(from)] > need_[slot_key(from)];
    const bool wanted = archivable(to) && have_[slot_key(to)] < need_[slot_key(to)];
    if (!spare || !wanted) {
      if (spare) remove(from);
      if (wanted) add(to);
      return;
    }
    change_in_place(out_.archive[*last_spare(slot_key(from))], to);
    --have_[slot_key(from)];
    ++have_[slot_key(to)];
    out_.hand_edits.push_back({HandEdit::Kind::kScoresChanged, from, to});
  }

  void remove(const Round& r) {
    if (!archivable(r) || have_[slot_key(r)] <= need_[slot_key(r)]) return;
    out_.archive.erase(out_.archive.begin() + static_cast<long>(*last_spare(slot_key(r))));
    --have_[slot_key(r)];
    out_.archive_loses_rounds = true;
    out_.hand_edits.push_back({HandEdit::Kind::kScoresRemoved, r});
  }

  void add(const Round& r) {
    if (!archivable(r) || have_[slot_key(r)] >= need_[slot_key(r)]) return;
    out_.archive.push_back(archived(r));
    ++have_[slot_key(r)];
    out_.hand_edits.push_back({HandEdit::Kind::kScoresAdded, r});
  }

  // An eighteen-hole round new to the archive and in no slot: placed as an import places one.
  void place(std::size_t at) {
    const auto k = archive_key(out_.archive[at]);
    if (!k || have_[*k] <= need_[*k]) return;
    const Round round = slot_round(out_.archive[at]);
    if (!archivable(round) || older_than_oldest(out_.twenty, round)) return;
    const int slot = new_round_slot(out_.twenty);
    if (!no_round(out_.twenty[static_cast<std::size_t>(slot)]))
      --need_[slot_key(out_.twenty[static_cast<std::size_t>(slot)])];
    place_round(out_.twenty, round, slot);
    ++need_[*k];
    out_.hand_edits.push_back({HandEdit::Kind::kArchiveAdded, round});
  }

 private:
  // The last recorded round of the archive with this key; there is one while have_ counts it.
  std::optional<std::size_t> last_spare(const SlotKey& k) const {
    for (std::size_t at = out_.archive.size(); at-- > 0;)
      if (archive_key(out_.archive[at]) == k) return at;
    return std::nullopt;
  }

  Reconciled& out_;
  std::map<SlotKey, long> need_;  // copies the slots hold
  std::map<SlotKey, long> have_;  // copies the archive holds
};

}  // namespace

Slots history_of_text(std::string_view text) {
  Slots h = empty_slots();
  for (int slot = 0; slot < kSlots && !text.empty(); ++slot) {
    const std::size_t nl = text.find('\n');
    Round r{};
    if (parse_line(text.substr(0, nl), r)) h[static_cast<std::size_t>(slot)] = r;
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return h;
}

namespace {

// "scores" as storing writes it; most often the file is one of the journal's texts as it stands.
std::string scores_text_of(const RecordOnDisk& disk, const Journal& j) {
  if (!disk.scores_known) return {};
  if (disk.scores_bytes == j.scores_after || disk.scores_bytes == j.scores_before) return disk.scores_bytes;
  return ScoresFile::text_of(disk.scores);
}

// Whether the files are in the journal's state after the save, or nearest to it once edited by
// hand. The archive tells, where the save changed it: it is written first.
bool after_the_save(const RecordOnDisk& disk, const Journal& j, const std::string& scores_text) {
  const std::vector<RoundHash>& hashes = disk.archive_hashes;
  if (j.archive_before != j.archive_after)
    return hashes == j.archive_after ||
           (hashes != j.archive_before && distance(hashes, j.archive_after) <= distance(hashes, j.archive_before));
  return scores_text == j.scores_after ||
         (scores_text != j.scores_before && missing_from(disk.scores, history_of_text(j.scores_after)).size() <=
                                                missing_from(disk.scores, history_of_text(j.scores_before)).size());
}

// What "scores" holds against what VELK last wrote in it: a line changed in its place (carried
// as a change), and the rounds taken out and typed in. A line that does not read is no removal.
struct ScoresEdits {
  std::vector<std::pair<Round, Round>> changed;
  std::vector<Placed> removed, added;
  bool none() const { return changed.empty() && removed.empty() && added.empty(); }
};

ScoresEdits scores_edits(const Slots& base, const Slots& now, const std::array<bool, kSlots>& unreadable) {
  ScoresEdits e;
  e.removed = missing_from(base, now);
  std::erase_if(e.removed, [&](const Placed& p) { return unreadable[static_cast<std::size_t>(p.slot)]; });
  e.added = missing_from(now, base);
  for (auto r = e.removed.begin(); r != e.removed.end();) {
    auto a = std::find_if(e.added.begin(), e.added.end(), [&](const Placed& p) { return p.slot == r->slot; });
    if (a == e.added.end()) {
      ++r;
      continue;
    }
    e.changed.emplace_back(r->round, a->round);
    e.added.erase(a);
    r = e.removed.erase(r);
  }
  return e;
}

// Every edit carried from one file into the other.
void carry_edits(Reconciled& out, const Slots& base, const std::vector<RoundHash>& base_archive,
                 const ScoresEdits& edits, bool archive_edited) {
  Carrier carry(out);
  if (archive_edited) carry.take_out_of_slots(base);
  for (const auto& [from, to] : edits.changed) carry.change(from, to);
  for (const Placed& r : edits.removed) carry.remove(r.round);
  for (const Placed& a : edits.added) carry.add(a.round);
  if (!archive_edited) return;
  const std::vector<bool> fresh = new_since(round_hashes(out.archive), base_archive);
  for (std::size_t at = 0; at < fresh.size(); ++at)
    if (fresh[at]) carry.place(at);
}

}  // namespace

Reconciled reconcile(const RecordOnDisk& disk) { return reconcile(disk, disk.archive); }

Reconciled reconcile(const RecordOnDisk& disk, std::vector<Round> archive) {
  Reconciled out;
  out.twenty = disk.scores;
  out.archive = std::move(archive);
  if (disk.journal && disk.archive_known) {
    const Journal& j = *disk.journal;
    const std::string scores_text = scores_text_of(disk, j);
    const bool after = after_the_save(disk, j, scores_text);
    const std::string& base_text = after ? j.scores_after : j.base ? j.base->scores : j.scores_before;
    const std::vector<RoundHash>& base_archive = after ? j.archive_after : j.base ? j.base->archive : j.archive_before;
    out.base = Journal::Base{base_text, base_archive};
    const bool archive_edited = disk.archive_hashes != base_archive;
    // Both files as VELK left them, the common case, carry nothing.
    if (!disk.scores_known || scores_text != base_text || archive_edited) {
      const Slots base = history_of_text(base_text);
      std::array<bool, kSlots> unreadable = disk.unreadable;
      const bool cut_short = after && j.archive_before != j.archive_after && j.scores_before != j.scores_after &&
                             scores_text == j.scores_before;
      // A missing "scores" is made again from the journal; and where the archive was written and
      // "scores" was not, the save is finished.
      if (!disk.scores_known || cut_short) {
        out.twenty = base;
        unreadable = {};
        out.finished_cut_short_save = disk.scores_known;
      }
      const ScoresEdits edits = scores_edits(base, out.twenty, unreadable);
      if (archive_edited || !edits.none()) carry_edits(out, base, base_archive, edits, archive_edited);
    }
  }
  // Whatever else: every round of the slots the archive lacks joins it.
  out.archive = with_slots_added(std::move(out.archive), out.twenty);
  return out;
}

}  // namespace velk
