/*
 * Runs the whole program in this process, headless, on a temporary directory and from a key
 * script, and keeps what a test asks about afterwards. Program::keys() opens the directory's
 * files, passes them with the kept printer to run_program(), and copies the Finished that comes
 * back into its own fields. The row, cell and text getters read the screen of the last wait, not
 * the final one. Files must therefore be written before keys() is called. A second keys() starts
 * the program anew on the same directory and replaces the earlier results.
 */
#include "support/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "shell/dispatcher.h"
#include "store/files.h"
#include "support/headless.h"
#include "support/text.h"

namespace velk::test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X in place, so the template is a string of our own and not a
  // literal.
  std::string tmpl = (std::filesystem::temp_directory_path() / "velk-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Without the owner's permissions, which a test may have taken away, the directory could not be
  // emptied. The error_code forms keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

Home::Home() { write_file(path() + "/name.fil", "Pat Golfer\n"); }

Home::Home(std::string_view scores) : Home() { write_file(path() + "/scores", scores); }

std::map<std::string, std::string> Home::files() const { return files_in(path()); }

Program::Program() { with_file("name.fil", "Pat Golfer\n"); }

Program& Program::with_scores(std::string_view content) { return with_file("scores", content); }

Program& Program::with_file(std::string_view name, std::string_view content) {
  // The temporary stream is closed at the end of this statement, so the content is in the file
  // before keys() can run.
  std::ofstream(std::filesystem::path(dir()) / name, std::ios::binary) << content;
  return *this;
}

namespace {

class WatchedKeys : public HeadlessBackend {
 public:
  WatchedKeys(std::string bytes, const std::function<void(const Screen&)>& at_wait)
      : HeadlessBackend(std::move(bytes)), at_wait_(at_wait) {}
  void present(const Screen& s) override {
    HeadlessBackend::present(s);
    if (at_wait_) at_wait_(s);
  }

 private:
  // A reference: the function given to run_program() outlives the backend, which is a local there.
  const std::function<void(const Screen&)>& at_wait_;
};

}  // namespace

Finished run_program(Files& files, Printer& printer, std::string_view script,
                     const std::function<void(const Screen&)>& at_wait) {
  std::string error;
  WatchedKeys backend(key_bytes(script, &error), at_wait);
  // A bad script fails the test but does not stop it: the program still runs on the bytes
  // key_bytes() returned.
  EXPECT_EQ(error, "") << "in the key script " << script;
  Console console(backend);
  Dispatcher dispatcher(console, files, printer);
  Finished f;
  f.status = dispatcher.run();
  f.last_wait = backend.last_wait();
  f.final = console.screen();
  f.words_at_exit = dispatcher.words_at_exit();
  return f;
}

Program& Program::keys(std::string_view script) {
  Files files(dir());
  Finished f = run_program(files, printer_, script);
  status_ = f.status;
  at_wait_ = f.last_wait;
  final_ = f.final;
  words_at_exit_ = f.words_at_exit;
  return *this;
}

std::string Program::row(int r) const { return at_wait_.row_text(r); }

std::string Program::cells(int r, int col, int len) const {
  Screen part;
  part.cells[0].fill(' ');
  // The cells go to row 0 of a blank screen so that row_text() turns them into UTF-8. Columns past
  // the right edge are left out.
  for (int k = 0; k < len && col + k < kCols; ++k) part.cells[0][k] = at_wait_.cells[r][col + k];
  std::string row = part.row_text(0);
  // Keep the first `len` characters of the UTF-8 text.
  std::size_t at = 0;
  // Each turn steps over one lead byte and its continuation bytes (10xxxxxx): for "║5" and a `len`
  // of 2 the cut falls after 3 + 1 = 4 bytes.
  for (int k = 0; k < len && at < row.size(); ++k) {
    ++at;
    while (at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80) ++at;
  }
  return row.substr(0, at);
}

std::vector<std::string> Program::rows() const {
  std::vector<std::string> out;
  for (int r = 0; r < kRows; ++r) out.push_back(row(r));
  return out;
}

std::string Program::text() const {
  std::string out;
  for (int r = 0; r < kRows; ++r) out += row(r) + (r + 1 < kRows ? "\n" : "");
  return out;
}

std::string Program::file(std::string_view name) const {
  return read_file((std::filesystem::path(dir()) / name).string());
}

bool Program::has_file(std::string_view name) const {
  return std::filesystem::exists(std::filesystem::path(dir()) / name);
}

void expect_only_end_of_velk(const Program& p, const std::string& how) {
  const Screen& s = p.final_screen();
  EXPECT_EQ(s.row_text(0), "END OF VELK" + std::string(69, ' ')) << how;
  for (int r = 1; r < kRows; ++r) EXPECT_EQ(s.row_text(r), std::string(80, ' ')) << how << " row " << r;
  EXPECT_EQ(s.row, 1) << how;
  EXPECT_EQ(s.col, 0) << how;
  EXPECT_EQ(p.status(), 0) << how;
}

std::string empty_scores() {
  std::string s;
  for (int n = 0; n < 20; ++n) s += "1980 88 88 190 0.0 0 50.99\n";
  return s;
}

std::string scores_of(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  // Three lines get 17 empty slots after them; twenty or more get none, and none are cut off.
  for (std::size_t n = lines.size(); n < 20; ++n) s += "1980 88 88 190 0.0 0 50.99\n";
  return s;
}

}  // namespace velk::test
