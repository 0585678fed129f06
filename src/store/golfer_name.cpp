#include "store/golfer_name.h"

namespace velk {
namespace {

std::optional<std::string> name_in(const Files::Content& content) {
  if (content.status != Files::Read::kOk || content.bytes.empty()) return std::nullopt;
  std::string line = content.bytes.substr(0, content.bytes.find('\n'));
  // A line end written on another system carries a CR, which would send the cursor to column 0.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  for (char& ch : line)
    if (ch == '\r' || ch == '\0') ch = ' ';
  return held_name(line);
}

}  // namespace

std::string held_name(std::string name) {
  if (name.size() > kMaxName) name.resize(kMaxName);
  name += ' ';
  return name;
}

std::optional<std::string> read_name(const Files& files) { return name_in(files.read(kNameFile, 256)); }

std::optional<std::string> NameFile::load() { return name_in(file_.read()); }

}  // namespace velk
