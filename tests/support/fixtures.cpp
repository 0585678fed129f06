/*
 * Reads test inputs from the source tree, relative to VELK_SOURCE_DIR, and splits them into lines
 * where a caller needs rows.
 */
#include "support/fixtures.h"

#include <sstream>

#include "support/program.h"
#include "support/text.h"

namespace velk::test {

std::string source_file(const std::string& path) { return read_file(std::string(VELK_SOURCE_DIR) + "/" + path); }

std::string fixture_file(const std::string& path) { return source_file("tests/fixtures/" + path); }

std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  // A final line feed adds no empty row: "a\nb\n" gives two rows, just as "a\nb" does.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> fixture_screen(const std::string& path) { return lines_of(fixture_file(path)); }

std::string twenty_rounds() { return fixture_file("entry/twenty_rounds.scores"); }

std::string first_rounds(int n) {
  const std::vector<std::string> all = lines_of(fixture_file("handicap/twenty.scores"));
  // n must lie between 0 and the file's line count, or the range leaves the vector.
  return scores_of(std::vector<std::string>(all.begin(), all.begin() + n));
}

std::string sample_scores() { return source_file("docs/pictures/sample.scores"); }

}  // namespace velk::test
