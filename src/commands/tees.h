#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/today.h"
#include "commands/outcome.h"
#include "model/tee.h"

namespace velk {

// The tee file a command uses: `given` (--tees=FILE), else $VELK_TEES, else "tees.csv" in the
// record's folder `dir`.
std::string tee_file_path(const std::string& dir, const std::optional<std::string>& given);

// The tees of the tee file at `path`, read as they stand, nothing written.
struct TeesRead {
  std::vector<Tee> tees;
  std::string shown;     // the file as messages name it
  bool missing = false;  // no file there
  std::string error;     // why it could not be read at all, as a whole message
  std::string lost;      // the lines for standard error that name the lines left out
};
TeesRead read_tee_file(const std::string& path);

// The tee of the file named "COURSE/TEE" (with `gender` where both are rated), or the failure
// that says why there is none.
std::optional<Outcome> find_named_tee(const TeesRead& read, const std::string& name,
                                      const std::optional<std::string>& gender, Tee& found);

// "Made-Up Links/White (men)".
std::string tee_title(const Tee& tee);

// velk tees: the tees of the file, for a person, as a tee file (CSV), or as JSON.
Outcome list_tees(const std::string& path, Format format);
// velk tees import FILE: every tee of FILE merged into the tee file, or, at any bad line, none.
Outcome import_tees(const std::string& path, const std::string& file);
// velk tees remove COURSE TEE.
Outcome remove_tee(const std::string& path, const std::string& course, const std::string& tee,
                   const std::optional<std::string>& gender);
// velk tees card COURSE/TEE: the course handicaps of the tee for the index in effect on `today`,
// and per hole its par, stroke index, strokes received and the most that counts there.
Outcome tee_card(const std::string& dir, const std::string& path, const std::string& name,
                 const std::optional<std::string>& gender, std::chrono::year_month_day today = local_today());

}  // namespace velk
