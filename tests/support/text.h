#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velk::test {

// ║, the text (UTF-8) padded to 78 cells, ║: one content row as a test expects it.
std::string framed(const std::string& text);

// A row of the screen with nothing on it: 80 blanks.
std::string blank_row();

// A history as storing writes it: these lines, then empty slots in the stored format.
std::string stored(const std::vector<std::string>& lines);

// A text as an editor on another system saves it: CR LF line ends.
std::string with_crlf(std::string_view lf);
// An ASCII text in UTF-16, little-endian, after its byte order mark.
std::string utf16le(std::string_view ascii);

// The whole file, or an empty text when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);
// A shell script the test runs, or has a program run: "#!/bin/sh", then `body`, executable.
void write_script(const std::string& path, std::string_view body);
// Also a link whose target is missing.
bool exists(const std::string& path);
// The names in a directory, sorted; none when it cannot be read.
std::vector<std::string> names_in(const std::string& dir);
// Every file in a directory, by name: what it holds.
std::map<std::string, std::string> files_in(const std::string& dir);
// What stands at a path, a link not followed: its kind of file (S_IFREG, S_IFLNK, ...), the
// device it is, when it is one, and its inode. All zero when nothing is there.
struct Node {
  mode_t type = 0;
  dev_t rdev = 0;
  ino_t inode = 0;
  bool operator==(const Node&) const = default;
};
Node node_at(const std::string& path);

// How often `what` stands in `text`, overlaps counted.
std::size_t count_of(std::string_view text, std::string_view what);

}  // namespace velk::test
