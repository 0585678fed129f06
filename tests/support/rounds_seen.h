#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/round.h"
#include "model/whs_record.h"

namespace velk::test {

// Every round the twenty slots were ever seen to hold, as often as they held it at once: each
// must stay in the archive, also once newer rounds have pushed it out of the twenty.
class RoundsSeen {
 public:
  // Takes in what a load gave; returns the rounds seen that the archive lacks, one line each.
  std::string missing(const Slots& twenty, const std::vector<Round>& archive);
  // Starts again from what the archive holds: rounds that a test itself took out of "scores" are
  // the test's loss.
  void start_from(const std::vector<Round>& archive);

 private:
  std::map<std::string, int> seen_;
};

}  // namespace velk::test
