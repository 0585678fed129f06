#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "store/files.h"
#include "store/golfer_name.h"
#include "store/scores_file.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/text.h"
#include "support/unprivileged.h"

namespace velk {
namespace {

using test::read_file;
using test::write_file;
using test::Program;
using test::scores_of;
using test::TempDir;

struct Store {
  TempDir dir;
  Files files{dir.path()};
  ScoresFile scores{files};
  std::string path(const char* name) const { return dir.path() + "/" + name; }
};

const std::string kEmptyLine = "1980 88 88 190 0.0 0 50.99\n";

TEST(ScoresFile, StoredLinesHaveTheirExactFormats) {
  EXPECT_EQ(stored_line({1995, 6, 15, 85, 72.0f, 113, 13.0f}), "1995  6 15 85  72.0  113 13.00\n");
  EXPECT_EQ(stored_line({1996, 11, 3, 70, 72.5f, 130, -2.17f}), "1996 11  3 70  72.5  130 -2.17\n");
  EXPECT_EQ(stored_line({1995, 12, 5, 92, 71.3f, 128, 18.274216f}), "1995 12  5 92  71.3  128 18.27\n");
  EXPECT_EQ(stored_line(kEmptySlot), "1980 88 88 190  0.0  0 50.99\n");
  EXPECT_EQ(empty_line(), kEmptyLine);
}

TEST(ScoresFile, BothLineFormatsLoadAlike) {
  Round a{}, b{};
  ASSERT_TRUE(parse_line("1995  6 15 85  72.0  113 13.00", a));
  ASSERT_TRUE(parse_line("1995 6 15 85 72.0 113 13.00\r", b));
  EXPECT_EQ(std::tie(a.date.year, a.date.month, a.date.day, a.score, a.slope), std::tie(b.date.year, b.date.month, b.date.day, b.score, b.slope));
  EXPECT_EQ(a.rating, b.rating);
  EXPECT_EQ(a.differential, b.differential);
  EXPECT_EQ(a.date.year, 1995);
  EXPECT_EQ(a.date.month, 6);
  EXPECT_EQ(a.rating, 72.0f);
  EXPECT_EQ(a.differential, 13.0f);
}

TEST(ScoresFile, LinesThatDoNotParse) {
  using namespace std::string_literals;
  Round s{};
  for (const std::string& line : {""s, "   "s, "1995 6 15 85 72.0 113"s, "1995 x 15 85 72.0 113 13.00"s,
                                  "1995 6 15 85 nan 113 13.00"s, "1995 6 15 85 72.0 113 inf"s,
                                  "99999 6 15 85 72.0 113 1.0"s,
                                  // A NUL ends the line's text, as in the loader's line buffer, even
                                  // where only blanks would otherwise stand.
                                  "1995 6 15 85 72.0\0 113 13.00"s, "1995 6 15 85 72.0 \0" "113 13.00"s,
                                  "\0 1995 6 15 85 72.0 113 13.00"s})
    EXPECT_FALSE(parse_line(line, s)) << line;
  // What follows the seventh field is not read, a NUL included.
  EXPECT_TRUE(parse_line("1995 6 15 85 72.0 113 13.00\0garbage"s, s));
}

TEST(ScoresFile, StoringWritesTwentyLinesInSlotOrder) {
  Store st;
  Slots history = empty_slots();
  history[0] = {1996, 11, 3, 70, 72.5f, 130, -2.17f};
  history[1] = {1995, 6, 15, 85, 72.0f, 113, 18.274f};
  st.scores.load();
  ASSERT_EQ(st.scores.save(history).reason, "");
  std::string expected = "1996 11  3 70  72.5  130 -2.17\n1995  6 15 85  72.0  113 18.27\n";
  for (int n = 2; n < 20; ++n) expected += "1980 88 88 190  0.0  0 50.99\n";
  EXPECT_EQ(read_file(st.path("scores")), expected);

  Slots back = st.scores.load();
  EXPECT_EQ(back[0].differential, -2.17f);  // a negative differential comes back as stored
  EXPECT_EQ(back[1].differential, 18.27f);  // and every differential rounded to hundredths
  EXPECT_TRUE(no_round(back[2]));
  EXPECT_FALSE(std::filesystem::exists(st.path("scores.bak")));
  EXPECT_EQ(test::temporaries(st.dir.path()), std::vector<std::string>{});
}

TEST(ScoresFile, EmptyingWritesTwentyMarkerLines) {
  Store st;
  write_file(st.path("scores"), scores_of({"1995  6 15 85  72.0  113 13.00"}));
  st.scores.load();
  ASSERT_EQ(st.scores.save_empty().reason, "");
  const std::string expected = test::empty_scores();
  EXPECT_EQ(read_file(st.path("scores")), expected);
}

TEST(ScoresFile, AMissingFileLoadsAsAnEmptyHistoryAndIsMadeOnlyWhenAsked) {
  Store st;
  Slots history = st.scores.load();
  for (const Round& s : history) EXPECT_TRUE(no_round(s));
  EXPECT_EQ(st.scores.last_load().status, Files::Read::kMissing);
  EXPECT_FALSE(test::exists(st.path("scores"))) << "loading writes nothing";
  ASSERT_EQ(st.scores.make_if_missing().reason, "");
  const std::string expected = test::empty_scores();
  EXPECT_EQ(read_file(st.path("scores")), expected);
  // Once there, it is never made again.
  write_file(st.path("scores"), scores_of({"1995  6 15 85  72.0  113 13.00"}));
  st.scores.load();
  ASSERT_EQ(st.scores.make_if_missing().reason, "");
  EXPECT_EQ(read_file(st.path("scores")), scores_of({"1995  6 15 85  72.0  113 13.00"}));
}

// The program makes the empty record on its first run, as it always has.
TEST(ScoresFile, TheProgramsFirstRunMakesTheEmptyRecord) {
  Program p;
  p.keys("");
  const std::string expected = test::empty_scores();
  EXPECT_EQ(p.file("scores"), expected);
}

TEST(ScoresFile, DamagedFilesAreKeptBeforeTheyAreFirstOverwritten) {
  struct Case {
    const char* what;
    std::string content;
    int rounds;  // the slots that still load as rounds
  } cases[] = {
      {"short file", "1995  6 15 85  72.0  113 13.00\n1995  6 14 90  72.0  113 18.00\n", 2},
      {"garbage line", scores_of({"1995  6 15 85  72.0  113 13.00", "this is not a round", "1995  6 13 88  72.0  113 16.00"}), 2},
      {"more than twenty lines", scores_of({"1995  6 15 85  72.0  113 13.00"}) + "1994  1  1 80  70.0  113 10.00\n", 1},
      {"NUL bytes", std::string("1995  6 15 85  72.0\0  113 13.00\n", 32) + scores_of({}), 0},
  };
  for (const Case& k : cases) {
    Store st;
    write_file(st.path("scores"), k.content);
    Slots history = st.scores.load();
    int rounds = 0;
    for (const Round& s : history) rounds += !no_round(s);
    EXPECT_EQ(rounds, k.rounds) << k.what;
    EXPECT_EQ(read_file(st.path("scores")), k.content) << k.what << ": loading changes nothing";
    EXPECT_FALSE(std::filesystem::exists(st.path("scores.bak"))) << k.what;

    ASSERT_EQ(st.scores.save(history).reason, "") << k.what;
    EXPECT_EQ(read_file(st.path("scores.bak")), k.content) << k.what;
    Slots again = st.scores.load();
    ASSERT_EQ(st.scores.save(again).reason, "");
    EXPECT_EQ(read_file(st.path("scores.bak")), k.content) << k.what << ": kept once, not replaced by the repair";
  }
}

TEST(ScoresFile, AHugeFileIsReadOnlyAsFarAsAHistoryGoes) {
  Store st;
  std::string huge = scores_of({"1995  6 15 85  72.0  113 13.00"}) + std::string(8 << 20, 'x');
  write_file(st.path("scores"), huge);
  Slots history = st.scores.load();
  EXPECT_EQ(history[0].score, 85);
  ASSERT_EQ(st.scores.save(history).reason, "");
  EXPECT_EQ(std::filesystem::file_size(st.path("scores.bak")), huge.size());
}

TEST(ScoresFile, ADirectoryNamedScoresIsNeitherReadNorReplaced) {
  Store st;
  std::filesystem::create_directory(st.path("scores"));
  Slots history = st.scores.load();
  EXPECT_TRUE(no_round(history[0]));
  std::string error = st.scores.save(history).reason;
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(st.path("scores")));
}

TEST(ScoresFile, AnUnreadableFileIsNotReplaced) {
  Store st;
  const std::string content = scores_of({"1995  6 15 85  72.0  113 13.00"});
  write_file(st.path("scores"), content);
  ::chmod(st.path("scores").c_str(), 0);
  ::chmod(st.dir.path().c_str(), 0777);
  std::string result = test::as_unprivileged([&] {
    Files files(st.dir.path());
    ScoresFile scores(files);
    Slots history = scores.load();
    return scores.save(history).reason;
  });
  EXPECT_NE(result.find("could not be read"), std::string::npos) << result;
  ::chmod(st.path("scores").c_str(), 0644);
  EXPECT_EQ(read_file(st.path("scores")), content);
}

// The whole program, asked to erase the rounds in a directory it may not write.
TEST(ScoresFile, ASaveIntoADirectoryThatCannotBeWrittenLeavesTheFileAndSaysSo) {
  Program p;
  const std::string content = scores_of({"1995  6 15 85  72.0  113 13.00"});
  p.with_scores(content);
  ::chmod(p.dir().c_str(), 0755);
  ::chmod((p.dir() + "/scores").c_str(), 0644);
  ::chmod((p.dir() + "/name.fil").c_str(), 0644);
  std::string rows = test::as_unprivileged([&] {
    p.keys("<F5><AltF10>");
    std::string out;
    for (int r = 0; r < 5; ++r) out += p.row(r) + "\n";
    return out;
  });
  EXPECT_EQ(rows,
            "╔══════════════════════════════════════════════════════════════════════════════╗\n"
            "║   THE SCORES COULD NOT BE ERASED:                                            ║\n"
            "║   its folder cannot be written (Permission denied)                           ║\n"
            "║   THE FILE \"scores\" IS UNCHANGED.                                            ║\n"
            "╚═══════════════ PRESS: F1 - TRY AGAIN, F3 - MENU, Alt-Q - QUIT ═══════════════╝\n");
  EXPECT_EQ(p.file("scores"), content);

  // Made writable while the notice stands, the same run's F1 tries again and goes through. The
  // unprivileged user owns the directory, so that it may change its mode itself.
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(::chown(p.dir().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  ::chmod(p.dir().c_str(), 0555);
  std::string erased = test::as_unprivileged([&] {
    Files files(p.dir());
    test::KeptPrinter printer;
    bool refused = false;
    auto f = test::run_program(files, printer, "<F5><AltF10><F1>", [&](const Screen& at) {
      if (at.row_text(1).find("COULD NOT BE ERASED") == std::string::npos) return;
      refused = true;
      ::chmod(p.dir().c_str(), 0755);
    });
    return (refused ? "refused first\n" : "not refused\n") + f.last_wait.row_text(4);
  });
  EXPECT_EQ(erased, "refused first\n║                           ALL SCORES HAVE BEEN ERASED                        ║");
  EXPECT_EQ(p.file("scores").substr(0, kEmptyLine.size()), kEmptyLine);
}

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
  for (const Case& k : cases) {
    TempDir dir;
    write_file(dir.path() + "/name.fil", k.content);
    Files files(dir.path());
    auto held = read_name(files);
    ASSERT_EQ(held.has_value(), k.held.has_value()) << k.what;
    if (!held) continue;
    EXPECT_EQ(*held, *k.held) << k.what;
  }
}

}  // namespace
}  // namespace velk
