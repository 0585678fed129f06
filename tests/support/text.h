#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velk::test {

// ║, the text (UTF-8) padded to 78 cells, ║: one content row as a test expects it.
std::string framed(const std::string& text);

// A history as storing writes it: these lines, then empty slots in the stored format.
std::string stored(const std::vector<std::string>& lines);

// The whole file, or an empty text when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);
// Also a link whose target is missing.
bool exists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> names_in(const std::string& dir);

}  // namespace velk::test
