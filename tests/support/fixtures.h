#pragma once

#include <string>
#include <vector>

namespace velk::test {

// A file of the source tree (a path from its top, such as docs/pictures/sample.scores), whole;
// an empty text when it cannot be read.
std::string source_file(const std::string& path);
// A file under tests/fixtures/, whole.
std::string fixture_file(const std::string& path);
// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);
// A screen as a file under tests/fixtures/ holds it: one row a line.
std::vector<std::string> fixture_screen(const std::string& path);

// Twenty stored rounds, newest first: 1996-11-20 back to 1996-01-02.
std::string twenty_rounds();
// The first `n` rounds of the twenty the handicap screens are drawn from, newest first, then
// empty slots.
std::string first_rounds(int n);
// The record the README's pictures are drawn from: twelve rounds.
std::string sample_scores();

}  // namespace velk::test
