#pragma once

#include <string>

namespace velk {

// How a store of a file ended.
struct Stored {
  enum class Outcome {
    kStored,            // the new bytes are in place and on disk
    kFailed,            // nothing was written; `reason` says why and the file is as it was
    kChangedByAnother,  // nothing was written: the file is no longer what its reader last saw
    kNotDurable,        // the new bytes are in place, but their folder could not be flushed to
                        // disk (`reason`), so a power cut may still lose them
  };
  Stored() = default;
  Stored(Outcome o, std::string why, std::string kept = {})
      : outcome(o), reason(std::move(why)), backup(std::move(kept)) {}

  Outcome outcome = Outcome::kFailed;
  std::string reason;  // empty when stored
  std::string backup;  // the backup kept of the old file on the way, if any (beside the file)

  bool stored() const { return outcome == Outcome::kStored; }
  // The file now holds the new bytes, durably or not.
  bool written() const { return outcome == Outcome::kStored || outcome == Outcome::kNotDurable; }
};

}  // namespace velk
