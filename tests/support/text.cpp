#include "support/text.h"

#include <fstream>
#include <sstream>

namespace velk::test {

std::string framed(const std::string& text) {
  std::size_t cells = 0;
  for (unsigned char ch : text) cells += (ch & 0xC0) != 0x80;  // UTF-8 lead bytes
  return "║" + text + std::string(cells < 78 ? 78 - cells : 0, ' ') + "║";
}

std::string stored(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  for (std::size_t n = lines.size(); n < 20; ++n) s += "1980 88 88 190  0.0  0 50.99\n";
  return s;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace velk::test
