// "name.fil" holding arbitrary bytes: the name held is the start of the first line, at most 22
// characters and one blank, with nothing in it that would move the cursor.
#include <algorithm>
#include <cstdint>
#include <string>

#include "scratch.h"
#include "store/files.h"
#include "store/golfer_name.h"

using velk::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static velk::fuzz::Scratch dir;
  const std::string input(reinterpret_cast<const char*>(data), size);
  dir.clean();
  dir.put("name.fil", input);
  velk::Files files(dir.path());

  const auto held = velk::read_name(files);
  if (input.empty()) {
    if (held) fail("an empty file gave a name");
    return 0;
  }
  if (!held) fail("a file with bytes gave no name");
  const std::string& g = *held;
  if (g.empty() || g.size() > velk::kMaxName + 1 || g.back() != ' ')
    fail("the held name is not up to 22 characters and one blank: [" + g + "]");
  if (g.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) fail("a line end or NUL in the name");

  std::string line = input.substr(0, input.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (g.size() - 1 != std::min(line.size(), velk::kMaxName)) fail("the name is not as long as the first line allows");
  for (std::size_t k = 0; k + 1 < g.size(); ++k) {
    if (k >= line.size()) fail("the name runs past the first line");
    const bool shown_blank = line[k] == '\r' || line[k] == '\0';
    if (g[k] != (shown_blank ? ' ' : line[k])) fail("the name is not the first line's text");
  }
  return 0;
}
