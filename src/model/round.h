#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/date.h"

namespace velk {

// How a score counts (Appendix B): made at home, away, or in a competition; unsaid where the golfer
// did not say.
enum class ScoreType : int8_t { kUnsaid, kHome, kAway, kCompetition };

// A hole's score as typed: 1 to 20, or a hole started but not holed out ("x").
constexpr int kNotHoledOut = -1;
constexpr int kLeastHoleScore = 1, kMostHoleScore = 20;

// What a round played from a tee of the tee file keeps: the course and the tee, the tee's par as it
// was that day (its rating and slope are the round's own), and the hole scores as typed.
struct Scorecard {
  std::string course, tee;
  char gender = 0;                 // 'm' or 'f'; 0 where not said
  int16_t par = 0;                 // of the holes played; 0 where not known
  std::array<int8_t, 18> holes{};  // hole h's score as typed, kNotHoledOut, or 0 where none was typed

  bool has_holes() const;
  // The strokes of every hole added up: none without hole scores, nor where a hole was not holed
  // out, since such a round has no gross score.
  std::optional<int> gross() const;
  bool operator==(const Scorecard&) const = default;
};

// A round's scorecard, held once for all the rounds that have it: rounds are copied far more often
// than made and an archive may hold a million of them, so a round keeps a handle of four bytes.
// Cards are kept by what they hold, so two handles are equal when their cards are.
class CardRef {
 public:
  CardRef() = default;
  explicit CardRef(const Scorecard& card);
  const Scorecard* get() const;
  const Scorecard& operator*() const { return *get(); }
  const Scorecard* operator->() const { return get(); }
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const CardRef&) const = default;

 private:
  std::uint32_t id_ = 0;  // 0: none
};

// One round, as the screens, the twenty slots of "scores" and the archive of every round hold it.
// The twenty slots' file stores each figure as the screens read it (16-bit whole numbers, the
// rating and the differential as 32-bit floats), since the classic index's roundings depend on
// those forms; the archive stores the rating in tenths (rating_tenths()), which the rating's float
// gives back exactly for every rating with one decimal.
struct Round {
  Date date;
  int16_t score = 0;       // adjusted gross score
  float rating = 0;        // course rating
  int16_t slope = 0;       // course slope
  float differential = 0;  // (score - rating) x 113 / slope, as the twenty slots hold it
  int16_t holes = 18;      // 18, or 9 (which the twenty slots never hold)
  int16_t pcc = 0;         // the playing conditions calculation of its day, in strokes
  ScoreType type = ScoreType::kUnsaid;
  // Where the round was posted from the scorecard; none for a round typed as an adjusted score.
  CardRef card{};

  // The rating as it is recorded, to the nearest tenth.
  int rating_tenths() const;
  // Whether the archive needs its scorecard's columns for this round.
  bool has_scorecard_columns() const { return type != ScoreType::kUnsaid || card; }
  // Every figure alike, the floats' bits included, and cards by what they hold.
  bool operator==(const Round& other) const;
};

// A rating to the nearest tenth, a half away from zero; and the rating a number of tenths is, as
// the rating field reads its text. The two forms meet here alone.
int rating_tenths(float rating);
float rating_of_tenths(int tenths);

// (score - rating) * 113 / slope in extended precision, rounded once to float: the differential
// the review shows and the twenty slots keep.
float handicap_differential(int16_t score, float rating, int16_t slope);

// The round a line of the archive records: its rating in tenths, its differential computed as
// the screens compute one.
Round archive_round(Date date, int holes, int score, int rating_tenths, int slope, int pcc);

// The same round in the archive's eyes: every column the archive holds (the date, the holes, the
// score, the rating to the tenth, the slope and the playing conditions).
bool same_in_archive(const Round& a, const Round& b);

constexpr int kSlots = 20;

// The twenty slots: recorded rounds newest first, then the empty slots.
using Slots = std::array<Round, kSlots>;

// A slot that holds no round. Screens recognise it by one field each (see below), so every one
// of these values matters.
inline const Round kEmptySlot{{1980, 88, 88}, 190, 0.0f, 0, 50.99f};

// The test of the lists, the sorts and the date remark.
inline bool no_round(const Round& s) { return s.date.month == 88; }
// The test of the card's score cells.
inline bool no_score(const Round& s) { return s.score == 190; }

Slots empty_slots();

}  // namespace velk
