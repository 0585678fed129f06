#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "scratch.h"

namespace velk::fuzz {

// Every file of the folder by name, with its bytes.
inline std::map<std::string, std::string> files_of(const Scratch& dir) {
  std::map<std::string, std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    all[entry.path().filename().string()] = read_bytes(entry.path().string());
  return all;
}

// What a command says is for a terminal: lines of "velk: ..." (`lines_are_velks`), with nothing
// of the input's bytes that a terminal would take as a control.
inline void check_said(const std::string& text, bool lines_are_velks) {
  if (text.empty()) return;
  if (text.back() != '\n') fail("what the command says does not end its line: " + text);
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t nl = text.find('\n', from);
    const std::string_view line(text.data() + from, nl - from);
    if (lines_are_velks && !line.starts_with("velk: ")) fail("a line of the command's error is not velk's: " + text);
    for (std::size_t k = 0; k < line.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(line[k]);
      if (c < 0x20 || c == 0x7F) fail("the command says a control byte: " + text);
      // C1 controls as UTF-8 (U+0080 to U+009F), which some terminals obey.
      if (c == 0xC2 && k + 1 < line.size() && static_cast<unsigned char>(line[k + 1]) < 0xA0)
        fail("the command says a C1 control: " + text);
    }
    from = nl + 1;
  }
}

}  // namespace velk::fuzz
