/*
 * Checks how the golfer's name is read from name.fil, first through read_name alone and then
 * through the whole program. The second part puts awkward things in the file's place, types a name
 * where none can be read, and looks at the menu's golfer row and at what is left on disk.
 */
#include "store/golfer_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "store/files.h"
#include "support/cases.h"
#include "support/fault_env.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::for_each_case;
namespace fs = std::filesystem;
using test::framed;
using test::Program;
using test::TempDir;
using test::write_file;

// A name is held as at most 22 characters and one blank after them, so 30 letters become 22 and a
// blank. An empty line is still a name, held as a single blank, while an empty file gives none.
TEST(GolferNameFile, ReadForms) {
  struct Case {
    const char* what;
    std::string content;
    std::optional<std::string> held;
  } cases[] = {
      {"ten characters", "Pat Golfer\n", "Pat Golfer "},
      {"empty line", "\n", " "},
      {"no line end", "Pat", "Pat "},
      {"line end with CR", "Pat\r\n", "Pat "},
      {"longer than 22", std::string(30, 'n') + "\n", std::string(22, 'n') + " "},
      {"inner blanks", "Pat  O  G\n", "Pat  O  G "},
      {"empty file", "", std::nullopt},
  };
  for_each_case(cases, [&](const Case& k) {
    TempDir dir;
    write_file(dir.path() + "/name.fil", k.content);
    Files files(dir.path());
    auto held = read_name(files);
    ASSERT_EQ(held.has_value(), k.held.has_value());
    // Both sides are known to be empty here, so there is nothing to compare and neither may be
    // dereferenced.
    if (!held) return;
    EXPECT_EQ(*held, *k.held);
  });
}

TEST(HostileName, TheNameFileNeverHangsOrBreaksTheMenu) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::string keys;
    std::string golfer;      // on the menu, after "GOLFER: "
    // Left empty where the file is not compared afterwards.
    std::string file_after;  // name.fil afterwards, when it is a file worth checking
  } cases[] = {
      {"a directory", [](const std::string& at) { fs::create_directory(at); }, "Pat Golfer\n<F1><F1>", "Pat Golfer",
       ""},
      // Not replaced: the name serves this run only.
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); }, "Pat Golfer\n<F1><F1>", "Pat Golfer", ""},
      {"NUL bytes and a long line",
       [](const std::string& at) { write_file(at, std::string("Pat\0Golfer", 10) + std::string(1000, 'x') + "\n"); },
       "", "Pat Golferxxxxxxxxxxxx", std::string("Pat\0Golfer", 10) + std::string(1000, 'x') + "\n"},
      {"an 8 MiB file", [](const std::string& at) { write_file(at, "Pat Golfer\n" + std::string(8 << 20, 'n')); }, "",
       "Pat Golfer", ""},
  };
  // Opening a FIFO to read waits until someone opens it to write, so a mistake here would hang the
  // run instead of failing it.
  test::HangGuard guard(120);
  for_each_case(cases, [&](const Case& k) {
    Program p = Program::first_run();
    const std::string at = p.dir() + "/name.fil";
    k.make(at);
    p.keys(k.keys);
    EXPECT_EQ(p.row(3), framed("                      GOLFER: " + k.golfer)) << p.text();
    if (std::string_view(k.what) == "a FIFO") {
      // Looked at with lstat and never opened, as reading the FIFO could block.
      struct stat st {};
      EXPECT_TRUE(::lstat(at.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
    }
    if (!k.file_after.empty()) {
      EXPECT_EQ(p.file("name.fil"), k.file_after);
    }
    if (k.keys.empty()) {
      EXPECT_EQ(p.row(7), framed("                                M  E  N  U"));
    }
  });
}

}  // namespace
}  // namespace velk
