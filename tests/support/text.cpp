/*
 * Builds the texts that tests compare against, and reads, writes and lists the files they work on.
 * The file helpers report failure by an empty or zero result rather than an error code, so a test
 * that must tell a missing file from an empty one asks exists() or node_at().
 */
#include "support/text.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velk::test {

std::string framed(const std::string& text) {
  std::size_t cells = 0;
  // "é" is two bytes but counts once, so it is followed by 77 blanks. A text of 78 cells or more
  // gets none and is not cut.
  for (unsigned char ch : text) cells += (ch & 0xC0) != 0x80;  // UTF-8 lead bytes
  return "║" + text + std::string(cells < 78 ? 78 - cells : 0, ' ') + "║";
}

std::string blank_row() { return std::string(80, ' '); }

std::string stored(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  for (std::size_t n = lines.size(); n < 20; ++n) s += "1980 88 88 190  0.0  0 50.99\n";
  return s;
}

std::string with_crlf(std::string_view lf) {
  std::string out;
  for (char ch : lf) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

std::string utf16le(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  for (char ch : ascii) out += std::string(1, ch) + '\0';
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A stream that did not open yields no characters, which gives the empty text.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void write_script(const std::string& path, std::string_view body) {
  write_file(path, "#!/bin/sh\n" + std::string(body));
  ::chmod(path.c_str(), 0755);
}

bool exists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself; on an error its status counts as not existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  // The directory iterator gives names in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> files_in(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& name : names_in(dir)) out[name] = read_file(dir + "/" + name);
  return out;
}

Node node_at(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  // The mask drops the permission bits, so a chmod alone leaves the Node equal.
  return {static_cast<mode_t>(st.st_mode & S_IFMT), st.st_rdev, st.st_ino};
}

std::size_t count_of(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  // The search resumes one byte after the last match began, so "aa" stands twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace velk::test
