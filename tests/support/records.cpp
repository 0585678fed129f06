/*
 * Makes rounds and score histories for tests with the program's own functions for differentials,
 * sorting, placing and line format. played() is the base: random_rounds() builds each round
 * through it, and history_of() and typed_scores() take lists of such rounds.
 * add_the_example_rounds() works on a directory instead, through add_round().
 */
#include "support/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "commands/add.h"
#include "model/fields.h"
#include "model/slots.h"
#include "store/scores_file.h"

namespace velk::test {

Round played(int16_t yr, int16_t mn, int16_t da, int16_t score, float rating, int16_t slope) {
  return Round{yr, mn, da, score, rating, slope, handicap_differential(score, rating, slope)};
}

Slots history_of(const std::vector<Round>& rounds) {
  Slots h = empty_slots();
  // Needs no more rounds than there are slots, as the loop does not check.
  for (std::size_t k = 0; k < rounds.size(); ++k) h[k] = rounds[k];
  sort_by_date(h);
  return h;
}

std::string typed_scores(const std::vector<Round>& rounds) {
  Slots history = empty_slots();
  for (const Round& r : rounds) place_round(history, r, kSlots - 1);
  std::string all;
  for (const Round& s : history) all += stored_line(s);
  return all;
}

void add_the_example_rounds(const std::string& dir) {
  const AddedRound rounds[] = {
      {"2024-05-01", "44", "35.5", "120", "9", std::nullopt},
      {"2024-05-03", "46", "36.0", "125", "9", "1"},
      {"2024-05-10", "85", "72.0", "113", std::nullopt, std::nullopt},
      {"2024-05-10", "90", "72", "113", std::nullopt, "0"},
      {"2024-05-20", "40", "36", "113", "9", std::nullopt},
      {"2024-06-01", "74", "72.0", "113", std::nullopt, std::nullopt},
  };
  for (const AddedRound& r : rounds) {
    Outcome o = add_round(dir, r);
    // A refused round fails the test with its message, and the later ones are still added.
    EXPECT_EQ(o.status, 0) << o.err;
  }
}

std::vector<Round> random_rounds(unsigned seed, int count) {
  std::mt19937 gen(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  std::vector<Round> out;
  for (int k = 0; k < count; ++k) {
    // Each declarator is evaluated in turn, so the draws come in a fixed order; as arguments of
    // one call they would not. There are 2 x 3 x 4 = 24 dates, so 25 rounds must share at least
    // one.
    auto yr = static_cast<int16_t>(pick(2024, 2025)), mn = static_cast<int16_t>(pick(1, 3)),
         da = static_cast<int16_t>(pick(1, 4));
    auto score = static_cast<int16_t>(pick(60, 130)), slope = static_cast<int16_t>(pick(55, 155));
    // Ratings run from 60.0 to 90.0: 723 becomes "72.3", and parsing that gives the very float a
    // typed rating has.
    int tenths = pick(600, 900);
    // As the rating field reads it when typed.
    float rating = *parse_rating(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
    out.push_back(played(yr, mn, da, score, rating, slope));
  }
  return out;
}

}  // namespace velk::test
