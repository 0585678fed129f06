// Draws one of the program's screens as an SVG picture, from the program itself run headless.
//
//   velk_screenshot [--scores FILE] [--name NAME] KEYS > picture.svg
//
// KEYS is a key script as the tests write them ("<F6><F6>", "<F7>125\n"); the picture is the
// screen as it stood when the program waited for the first key the script did not give.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "base/xml.h"
#include "console/console.h"
#include "console/printer.h"
#include "shell/dispatcher.h"
#include "store/files.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// A card sent to print goes nowhere.
class NoPrinter : public velk::Printer {
 public:
  std::string print(std::string_view) override { return {}; }
};

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;
constexpr int kFontSize = 17;  // its box-drawing glyphs fill a 20-pixel row, so frames join
constexpr int kBaseline = 15;
constexpr int kMargin = 16;
constexpr const char* kBackground = "#16181d";
constexpr const char* kForeground = "#d7dae0";

std::string svg_of(const velk::Screen& s, std::string_view title) {
  const int width = velk::kCols * kCellWidth + 2 * kMargin;
  const int height = velk::kRows * kCellHeight + 2 * kMargin;
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
    << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
    << "<title>" << velk::xml_escaped(title) << "</title>\n"
    << "<rect width=\"100%\" height=\"100%\" rx=\"6\" fill=\"" << kBackground << "\"/>\n"
    // The cursor, as the terminal shows it: a bar under its cell.
    << "<rect x=\"" << kMargin + s.col * kCellWidth << "\" y=\"" << kMargin + s.row * kCellHeight + kCellHeight - 3
    << "\" width=\"" << kCellWidth << "\" height=\"2\" fill=\"" << kForeground << "\"/>\n"
    << "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, Liberation Mono, monospace\" font-size=\""
    << kFontSize << "\" fill=\"" << kForeground << "\">\n";
  for (int r = 0; r < velk::kRows; ++r) {
    // textLength holds every row to 80 cells whatever monospace font the viewer picks.
    o << "<text x=\"" << kMargin << "\" y=\"" << kMargin + r * kCellHeight + kBaseline << "\" textLength=\""
      << velk::kCols * kCellWidth << "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">"
      << velk::xml_escaped(s.row_text(r)) << "</text>\n";
  }
  o << "</g>\n</svg>\n";
  return o.str();
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

int usage() {
  std::cerr << "usage: velk_screenshot [--scores FILE] [--name NAME] [--title TEXT] KEYS > picture.svg\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scores, name = "Pat Golfer", title = "VELK", script;
  bool have_script = false;
  for (int k = 1; k < argc; ++k) {
    std::string_view a = argv[k];
    if ((a == "--scores" || a == "--name" || a == "--title") && k + 1 < argc) {
      std::string v = argv[++k];
      if (a == "--scores" && !read_file(v, scores)) {
        std::cerr << "velk_screenshot: cannot read " << v << "\n";
        return 1;
      }
      if (a == "--name") name = v;
      if (a == "--title") title = v;
    } else if (!have_script && !a.starts_with("--")) {
      script = a;
      have_script = true;
    } else {
      return usage();
    }
  }
  if (!have_script) return usage();

  std::string error;
  std::string bytes = velk::key_bytes(script, &error);
  if (!error.empty()) {
    std::cerr << "velk_screenshot: " << error << "\n";
    return 2;
  }

  std::string dir = (fs::temp_directory_path() / "velk-screenshot-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    std::perror("velk_screenshot: mkdtemp");
    return 1;
  }
  std::ofstream(fs::path(dir) / "name.fil") << name << "\n";
  if (!scores.empty()) std::ofstream(fs::path(dir) / "scores", std::ios::binary) << scores;

  velk::HeadlessBackend backend(bytes);
  velk::Console console(backend);
  velk::Files files(dir);
  NoPrinter printer;
  velk::Dispatcher dispatcher(console, files, printer);
  dispatcher.run();
  std::error_code ec;
  fs::remove_all(dir, ec);

  std::cout << svg_of(backend.last_wait(), title);
  return std::cout.flush() ? 0 : 1;
}
