#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/tees.h"
#include "model/card_posting.h"
#include "model/round_text.h"
#include "model/scorecard_text.h"

namespace velk {

// The tee file of an import, read when a row first needs it and then kept.
class ImportTees {
 public:
  explicit ImportTees(std::string path) : path_(std::move(path)) {}
  // The tee a row's course, tee and gender name; why there is none, for a row that needs one.
  std::string find(std::string_view course, std::string_view tee, std::string_view gender, Tee& found);
  // What the read left out of the file, for standard error; empty when unread.
  std::string lost() const { return read_ ? read_->lost : std::string(); }

 private:
  std::string path_;
  std::optional<TeesRead> read_;
};

// A row's scorecard columns as text, each trimmed.
struct RowCard {
  CardFields card;
  std::string_view rating, slope;  // the row's own, which a tee's figures may stand in for
  bool has_holes() const;
};

// A row with hole scores and no score: the round waiting on its card (its date, holes, pcc and
// type) and the card that settles its score under the lock, or why it gives none.
std::string waiting_round(const RoundFields& fields, const RowCard& row, ImportTees& tees, Round& out, CardRow& card,
                          std::vector<std::string>& warnings);

// A row with a score and hole scores of a tee the file holds: the card that checks the score.
std::optional<CardRow> checking_card(const Round& round, const RowCard& row, ImportTees& tees);

}  // namespace velk
