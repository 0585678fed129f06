#include "entry/round_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/fields.h"
#include "support/headless.h"
#include "support/program.h"

namespace velk {
namespace {

using test::Program;
using test::scores_of;

// The field sequence run on its own console from a key script, to the end of the script.
struct Entry {
  explicit Entry(std::string_view script, int16_t changing_round = 0, const Round& newest = kEmptySlot,
                 Round start = {})
      : backend(key_bytes(script)), c(backend), round(start) {
    exit = enter_round(c, round, changing_round, newest, changing_round == 0);
  }
  const Screen& at_wait() const { return backend.last_wait(); }
  std::string row(int r) const { return at_wait().row_text(r); }
  // `n` cells read on from (r, col), across row ends, as typed bytes.
  std::string cells(int r, int col, std::size_t n) const {
    std::string out;
    for (int at = r * kCols + col; out.size() < n && at < kRows * kCols; ++at)
      out += static_cast<char>(at_wait().cells[at / kCols][at % kCols]);
    return out;
  }
  bool waits_at(int r, int col) const { return at_wait().row == r && at_wait().col == col; }

  HeadlessBackend backend;
  Console c;
  Round round;
  Exit exit;
};

struct Mode {
  int16_t changing_round;
  int down;  // change mode puts everything seven rows lower
};
constexpr Mode kModes[] = {{0, 0}, {1, 7}};

// What reaches each field: the fields before it, accepted.
enum Field { kDate, kScore, kRating, kSlope };
const char* const kBefore[] = {"", "1/5/95\n", "1/5/95\n92\n", "1/5/95\n92\n72\n"};
constexpr int kInputRow[] = {3, 6, 9, 12};
constexpr std::size_t kArea[] = {8, 3, 4, 3};

std::string message(Field f, const std::string& word) {
  switch (f) {
    case kDate: return "     DATE " + word + " IS INVALID, PLEASE TRY AGAIN.";
    case kScore: return "     ADJUSTED SCORE " + word + " IS INVALID, PLEASE TRY AGAIN";
    case kRating: return "     COURSE RATING " + word + " IS INVALID, COURSE RATINGS VARY BETWEEN 60 AND 90.";
    case kSlope: return "    COURSE SLOPE " + word + " IS INVALID, SLOPES VARY BETWEEN 55 AND 155.";
  }
  return {};
}

// A refused word: its message on the field's error line from column 5, the field asked again
// with its input area blank.
void expect_refused(const Entry& e, Field f, const std::string& word, int down, const std::string& what) {
  const int row = kInputRow[f] + down;
  const std::string m = message(f, word);
  EXPECT_EQ(e.cells(row + 3, 0, 5 + m.size() + 1), std::string(5, ' ') + m + " ") << what;
  EXPECT_TRUE(e.waits_at(row, 39)) << what;
  EXPECT_EQ(e.cells(row, 39, kArea[f]), std::string(kArea[f], ' ')) << what;
  // Only the area is cleared: what a longer word echoed beyond it stays.
  if (word.size() > kArea[f]) {
    EXPECT_EQ(e.cells(row, 39 + kArea[f], word.size() - kArea[f]), word.substr(kArea[f])) << what;
  }
}

// The next field's panel drawn and its input awaited.
void expect_next_field(const Entry& e, Field f, int down, const std::string& what) {
  if (f == kSlope) {
    EXPECT_EQ(e.exit, Exit::kDone) << what;
    return;
  }
  EXPECT_TRUE(e.waits_at(kInputRow[f + 1] + down, 39)) << what;
}

// One word typed into a field (the fields before it accepted): the value it gives, or {} where
// it is refused.
template <typename Value>
struct Word {
  const char* word;
  Value value;
};

// Each word in both modes: one that gives a value goes on to the next field with that value in
// the round; a refused one gets its message and the field asked again, where the input ends.
template <typename Value, typename Taken>
void expect_words(Field f, const std::vector<Word<Value>>& words, Taken taken) {
  for (const Mode& m : kModes)
    for (const Word<Value>& k : words) {
      const std::string what = std::string(k.word) + (m.changing_round ? " (change)" : " (add)");
      Entry e(std::string(kBefore[f]) + k.word + "\n", m.changing_round);
      if (k.value != Value{}) {
        EXPECT_EQ(taken(e.round), k.value) << what;
        expect_next_field(e, f, m.down, what);
      } else {
        EXPECT_EQ(e.exit, Exit::kQuit) << what << ": the input ended while the field was asked again";
        expect_refused(e, f, k.word, m.down, what);
      }
    }
}

using Date = std::array<int, 3>;  // month, day, year

TEST(DateField, WordsAndTheirDates) {
  expect_words<Date>(kDate,
                     {
                         {"2/29/95", {2, 29, 1995}},
                         {"2/29/97", {2, 29, 1997}},  // no leap-year test
                         {"2/30/95", {}},
                         {"4/31/95", {}},
                         {"11/31/95", {}},
                         {"4/30/95", {4, 30, 1995}},
                         {"12/31/95", {12, 31, 1995}},
                         {"13/1/95", {}},
                         {"0/1/95", {}},
                         {"/1/95", {}},
                         {"1//95", {}},
                         {"12/25/", {12, 25, 2000}},
                         {"12/25/69", {12, 25, 2069}},
                         {"12/25/70", {12, 25, 1970}},
                         {"1/5/1995", {1, 5, 1995}},
                         {"12/5/1995", {}},
                         {"12/25/1995", {12, 25, 2019}},
                         {"1/5/1969", {}},
                         {"1/5/2100", {}},
                         {"1/5/2099", {1, 5, 2099}},
                         {"122595", {}},
                         {"U", {}},
                         {"u", {}},
                         // Only the first eight characters hold the year; what follows them is not looked at.
                         {"01/01/95x", {1, 1, 1995}},
                         {"1/1/95x", {}},
                         {"1/5/95/", {}},
                         // Numbers too large for the field fail the range, never wrap round to a valid one.
                         {"40000/1/95", {}},
                         {"65537/1/95", {}},
                         {"1/65541/95", {}},
                         {"1/5", {}},
                         {"1/5/9-", {}},
                         {"12-25-95", {}},
                         {"12/25-95", {}},
                         {"1.5/95", {}},
                         {"1a/5/95", {}},
                     },
                     [](const Round& r) {
                       return Date{r.date.month, r.date.day, r.date.year};
                     });
}

TEST(ScoreField, WordsAndTheirScores) {
  expect_words<int>(kScore,
                    {
                        {"17", 0},
                        {"18", 18},
                        {"250", 250},
                        {"9O", 0},
                        {"U", 0},
                        {"00018", 18},
                        {"0018x", 0},
                        {"250abc", 0},
                        {"180000", 18000},  // the sixth character is not looked at
                        {"32767", 32767},
                        {"32768", 0},
                        {"40000", 0},
                        {"65554", 0},  // 65554 would wrap to 18
                        {"-90", 0},
                        {"+90", 0},
                    },
                    [](const Round& r) { return int{r.score}; });
}

TEST(RatingField, WordsAndTheirRatings) {
  expect_words<float>(kRating,
                      {
                          {"72", 72.0f},
                          {"72.5", 72.5f},
                          {"72.55", 72.5f},
                          {"72.5x", 72.5f},
                          {"71.3", 71.3f},
                          {"7", 0},
                          {"725", 0},
                          {"72,5", 0},
                          {"72.", 0},
                          {"72.x", 0},
                          {".725", 0},
                          {"60", 60.0f},
                          {"90.0", 90.0f},
                          {"59.9", 0},
                          {"90.1", 0},
                          {"60.0", 60.0f},
                          {"89.9", 89.9f},
                          {"99999", 0},
                      },
                      [](const Round& r) { return r.rating; });
}

TEST(SlopeField, WordsAndTheirSlopes) {
  expect_words<int>(kSlope,
                    {
                        {"54", 0},
                        {"156", 0},
                        {"55", 55},
                        {"155", 155},
                        {"113", 113},
                        {"00113", 113},
                        {"113abc", 0},
                        {"11300000", 0},
                        {"40000", 0},
                        {"65649", 0},  // 65649 would wrap to 113
                        {"1x", 0},
                    },
                    [](const Round& r) { return int{r.slope}; });
}

TEST(EntryFields, LetterEscapesTestOnlyTheFirstCharacter) {
  struct Case {
    Field field;
    const char* word;
    std::optional<Exit> exit;  // nullopt: refused as a value
  } cases[] = {
      {kDate, "M", Exit::kMenu},      {kDate, "menu", Exit::kMenu},  {kDate, "m82", Exit::kMenu},
      {kDate, "Quit", Exit::kQuit},   {kDate, "golf", Exit::kTerms}, {kDate, "82m", std::nullopt},
      {kScore, "m", Exit::kMenu},     {kScore, "q", Exit::kQuit},    {kScore, "G", Exit::kTerms},
      {kScore, "82m", std::nullopt},  {kScore, "u", std::nullopt},   {kRating, "Menu", Exit::kMenu},
      {kRating, "quit", Exit::kQuit}, {kRating, "g", Exit::kTerms},  {kRating, "72m", std::nullopt},
      {kSlope, "M", Exit::kMenu},     {kSlope, "Q", Exit::kQuit},    {kSlope, "golf", Exit::kTerms},
      {kSlope, "113q", std::nullopt},
  };
  for (const Mode& m : kModes)
    for (const Case& k : cases) {
      const std::string what = std::string(k.word) + (m.changing_round ? " (change)" : " (add)");
      Entry e(std::string(kBefore[k.field]) + k.word + "\n", m.changing_round);
      if (k.exit) {
        EXPECT_EQ(e.exit, *k.exit) << what;
        EXPECT_EQ(e.cells(kInputRow[k.field] + 3 + m.down, 5, 5), "     ") << what << ": no message";
      } else {
        expect_refused(e, k.field, k.word, m.down, what);
      }
    }
}

TEST(EntryFields, UseLastRatingAndSlope) {
  const Round newest{1995, 12, 10, 85, 71.3f, 128, 13.0f};
  const Round typed_before{0, 0, 0, 0, 70.0f, 120, 0};  // what the last accepted round left
  struct Case {
    const char* script;  // typed into the rating field, then the slope field
    Round newest;
    Round start;
    float rating;
    int slope;
  } cases[] = {
      {"U\nU\n", newest, typed_before, 70.0f, 120},  // U takes the last value, not slot 0's
      {"use\nu\n", newest, typed_before, 70.0f, 120},
      {"59\nU\n54\nU\n", newest, typed_before, 71.3f, 128},  // after a refusal slot 0 counts
      {"x\nu\n1\nu\n", newest, typed_before, 71.3f, 128},
      {"U\n156\nU\n", newest, typed_before, 70.0f, 128},
      {"65.5\n100\n", newest, typed_before, 65.5f, 100},
  };
  for (const Case& k : cases) {
    Entry e(std::string(kBefore[kRating]) + k.script, 0, k.newest, k.start);
    EXPECT_EQ(e.exit, Exit::kDone) << k.script;
    EXPECT_EQ(e.round.rating, k.rating) << k.script;
    EXPECT_EQ(e.round.slope, k.slope) << k.script;
  }
}

TEST(EntryFields, UseIsRefusedWhileTheHistoryIsEmpty) {
  // The menu entry takes rating 0.0 and slope 0 from an empty slot 0.
  Entry rating(std::string(kBefore[kRating]) + "U\n");
  expect_refused(rating, kRating, "U", 0, "rating");
  Entry slope(std::string(kBefore[kSlope]) + "use\n");
  expect_refused(slope, kSlope, "use", 0, "slope");
}

TEST(EntryFields, UseRecallsTheRatingTypedForTheRoundBefore) {
  // The batch's first round is older than the newest stored one, so slot 0 keeps 70.0 while the
  // round typed last had 65.5.
  Program p;
  p.with_scores(scores_of({"1995 12 10 80  70.0  113 10.00"}));
  p.keys("<F2>1/1/95 85 65.5 100\n<F1><F1>2/1/95 86 U U\n");
  EXPECT_EQ(p.row(3), "║        FEB-01-1995       86        65.5        100           23.17           ║");
  p.keys("<F2>1/1/95 85 65.5 100\n<F1><F1>2/1/95 86 59 U 54 U\n");
  EXPECT_EQ(p.row(3), "║        FEB-01-1995       86        70.0        113           16.00           ║");
}

TEST(EntryFields, WordsTypedAheadOnOneLineFillTheNextFields) {
  Entry two("12/05/95 82\n");
  EXPECT_EQ(std::vector<int>({two.round.date.month, two.round.date.day, two.round.date.year, two.round.score}),
            std::vector<int>({12, 5, 1995, 82}));
  EXPECT_TRUE(two.waits_at(9, 39));
  EXPECT_EQ(two.cells(3, 39, 12), "12/05/95 82 ");
  EXPECT_EQ(two.cells(6, 39, 3), "   ");  // the score was taken without an echo of its own

  Entry all("12/05/95 82 71.3 128\n");
  EXPECT_EQ(all.exit, Exit::kDone);
  EXPECT_EQ(all.round.rating, 71.3f);
  EXPECT_EQ(all.round.slope, 128);

  // A refused word's neighbour is the next try of the same field.
  Entry retry("13/1/95 1/2/95\n");
  EXPECT_EQ(std::vector<int>({retry.round.date.month, retry.round.date.day, retry.round.date.year}),
            std::vector<int>({1, 2, 1995}));
  EXPECT_TRUE(retry.waits_at(6, 39));
}

TEST(EntryFields, TheLongestWordIsRefusedWholeAndTheFieldAskedAgain) {
  // The console keeps 127 characters of a line; every field refuses that many digits.
  const std::string typed(300, '7'), kept(Console::kMaxLine, '7');
  for (const Mode& m : kModes)
    for (Field f : {kDate, kScore, kRating, kSlope}) {
      const std::string what = std::to_string(f) + (m.changing_round ? " (change)" : " (add)");
      Entry e(std::string(kBefore[f]) + typed + "\n", m.changing_round);
      const std::string text = message(f, kept);
      EXPECT_EQ(e.cells(kInputRow[f] + 3 + m.down, 5, text.size()), text) << what;
      EXPECT_TRUE(e.waits_at(kInputRow[f] + m.down, 39)) << what;
      // and the next word is taken as usual
      Entry again(std::string(kBefore[f]) + typed + "\n" +
                      (f == kDate     ? "1/5/95"
                       : f == kRating ? "72"
                                      : "99") +
                      "\n",
                  m.changing_round);
      if (f == kSlope)
        EXPECT_EQ(again.exit, Exit::kDone) << what;
      else
        EXPECT_TRUE(again.waits_at(kInputRow[f + 1] + m.down, 39)) << what;
    }
}

TEST(EntryFields, AddModePanelsGrowDownwardsWithTheLegendAtTheBottom) {
  Entry e(std::string(kBefore[kSlope]) + "154x\n");
  const std::vector<std::string> expected = {
      "╔═════════════════════════════ Scoring Information ════════════════════════════╗",
      "║   PLEASE ENTER THE FOLLOWING INFORMATION ABOUT YOUR ROUND                    ║",
      "║   KEY IN: Date of Round in the Form \"MM/DD/YY\"                               ║",
      "║   AND PRESS ENTER:              >>>>>1/5/95                                  ║",
      "╠══════════════════════════════════════════════════════════════════════════════╣",
      "║   KEY IN: Your Adjusted Score                                                ║",
      "║   AND PRESS ENTER:              >>>>>92                                      ║",
      "╠══════════════════════════════════════════════════════════════════════════════╣",
      "║   KEY IN: The Course Rating, or U=Use Last Rating Entered                    ║",
      "║   AND PRESS ENTER:              >>>>>72                                      ║",
      "╠══════════════════════════════════════════════════════════════════════════════╣",
      "║   KEY IN: The Course Slope, or U=Use Last Slope Entered,                     ║",
      "║   AND PRESS ENTER:              >>>>>   x                                    ║",  // area of 3
      "╠══════════════════════════════════════════════════════════════════════════════╣",
      "╚══════════════════  G - GOLFING TERMS,  M - MENU,  Q - QUIT ══════════════════╝",
      "         COURSE SLOPE 154x IS INVALID, SLOPES VARY BETWEEN 55 AND 155.          ",
  };
  for (int r = 0; r < static_cast<int>(expected.size()); ++r) EXPECT_EQ(e.row(r), expected[r]) << r;
  EXPECT_TRUE(e.waits_at(12, 39));
}

TEST(EntryFields, AFullEntryStartsOnAClearedScreen) {
  // From the menu, from the review's F2 and from the record-another question's F1.
  for (const char* script : {"<F2>", "<F2>1/1/96 85 72 113\n<F2>", "<F2>1/1/96 85 72 113\n<F1><F1>"}) {
    Program p;
    p.keys(script);
    EXPECT_EQ(p.row(0), "╔═════════════════════════════ Scoring Information ════════════════════════════╗") << script;
    for (int r = 6; r < kRows; ++r) EXPECT_EQ(p.row(r), std::string(80, ' ')) << script << " row " << r;
    EXPECT_EQ(p.cursor_row(), 3) << script;
    EXPECT_EQ(p.cursor_col(), 39) << script;
  }
}

TEST(EntryFields, DatePanelAloneShowsItsLegend) {
  Entry e("");
  EXPECT_EQ(e.row(4), "╠══════════════════════════════════════════════════════════════════════════════╣");
  EXPECT_EQ(e.row(5), "╚══════════════════  G - GOLFING TERMS,  M - MENU,  Q - QUIT ══════════════════╝");
  EXPECT_TRUE(e.waits_at(3, 39));
}

TEST(EntryFields, ARefusedLaterFieldKeepsTheEarlierValues) {
  Entry e("3/4/96\n90\n7\n");
  EXPECT_EQ(std::vector<int>({e.round.date.month, e.round.date.day, e.round.date.year, e.round.score}),
            std::vector<int>({3, 4, 1996, 90}));
  EXPECT_TRUE(e.waits_at(9, 39));
  EXPECT_EQ(e.cells(6, 39, 3), "90 ");  // the score field is not asked again
}

}  // namespace
}  // namespace velk
