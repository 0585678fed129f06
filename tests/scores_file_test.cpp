/*
 * Exercises the twenty-line scores file from one formatted line up to the whole program. Typically
 * a test puts raw bytes into a temporary directory, loads them through ScoresFile, saves, and
 * compares the files on disk byte for byte. The load comes before the save because what it found
 * decides whether the next save simply writes, first keeps the old bytes as scores.bak, or
 * refuses. Failures are provoked with file modes, odd file kinds, a full disk and leftover
 * temporary files. The tests at program level press keys and read screen rows instead of calling
 * the store.
 */
#include "store/scores_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store/files.h"
#include "support/cases.h"
#include "support/fault_env.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/text.h"
#include "support/unprivileged.h"

namespace velk {
namespace {

using test::for_each_case;
namespace fs = std::filesystem;
using test::framed;
using test::Program;
using test::read_file;
using test::scores_of;
using test::TempDir;
using test::utf16le;
using test::with_crlf;
using test::write_file;

// The member order matters: files takes its path from dir and scores takes files, and members are
// built in the order they are declared. Destruction runs the other way, so dir outlives both of
// its users.
struct Store {
  TempDir dir;
  Files files{dir.path()};
  ScoresFile scores{files};
  std::string path(const char* name) const { return dir.path() + "/" + name; }
};

// The marker line with single blanks, as erasing writes it. Storing a history pads the same empty
// slot differently, with two blanks before 0.0 and before 0, so the two texts must not be swapped
// in an expectation.
const std::string kEmptyLine = "1980 88 88 190 0.0 0 50.99\n";

TEST(ScoresFile, StoredLinesHaveTheirExactFormats) {
  // Month and day are padded to two columns, while rating and slope follow two blanks with no
  // padding of their own, which the empty slot's 0.0 and 0 show. Rating keeps one decimal and the
  // differential two, so 18.274216 is written as 18.27.
  EXPECT_EQ(stored_line({1995, 6, 15, 85, 72.0f, 113, 13.0f}), "1995  6 15 85  72.0  113 13.00\n");
  EXPECT_EQ(stored_line({1996, 11, 3, 70, 72.5f, 130, -2.17f}), "1996 11  3 70  72.5  130 -2.17\n");
  EXPECT_EQ(stored_line({1995, 12, 5, 92, 71.3f, 128, 18.274216f}), "1995 12  5 92  71.3  128 18.27\n");
  EXPECT_EQ(stored_line(kEmptySlot), "1980 88 88 190  0.0  0 50.99\n");
  EXPECT_EQ(empty_line(), kEmptyLine);
}

TEST(ScoresFile, BothLineFormatsLoadAlike) {
  Round a{}, b{};
  ASSERT_TRUE(parse_line("1995  6 15 85  72.0  113 13.00", a));
  // Single blanks and a trailing CR must change nothing, since a CR LF file split at its line
  // feeds leaves the CR on each line.
  ASSERT_TRUE(parse_line("1995 6 15 85 72.0 113 13.00\r", b));
  EXPECT_EQ(std::tie(a.date.year, a.date.month, a.date.day, a.score, a.slope),
            std::tie(b.date.year, b.date.month, b.date.day, b.score, b.slope));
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
  // The s suffix keeps the bytes after an embedded NUL, where a plain literal would be cut on
  // conversion. One literal is split right after its \0 because the digits that follow would join
  // the octal escape: \0113 means \011 and then 3.
  for (const std::string& line :
       {""s, "   "s, "1995 6 15 85 72.0 113"s, "1995 x 15 85 72.0 113 13.00"s, "1995 6 15 85 nan 113 13.00"s,
        "1995 6 15 85 72.0 113 inf"s, "99999 6 15 85 72.0 113 1.0"s,
        // A NUL ends the line's text, as in the loader's line buffer, even
        // where only blanks would otherwise stand.
        "1995 6 15 85 72.0\0 113 13.00"s,
        "1995 6 15 85 72.0 \0"
        "113 13.00"s,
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
  // The returned slots are dropped, but the load still goes first: a save acts on what the last
  // load found, here no file and so nothing to keep.
  st.scores.load();
  ASSERT_EQ(st.scores.save(history).reason, "");
  std::string expected = "1996 11  3 70  72.5  130 -2.17\n1995  6 15 85  72.0  113 18.27\n";
  // Slots 2 to 19 are empty and still take a line each, so slot n stays on line n + 1.
  for (int n = 2; n < 20; ++n) expected += "1980 88 88 190  0.0  0 50.99\n";
  EXPECT_EQ(read_file(st.path("scores")), expected);

  // These values come from the written text, so 18.274 has gone through "18.27" on its way back.
  Slots back = st.scores.load();
  EXPECT_EQ(back[0].differential, -2.17f);  // a negative differential comes back as stored
  EXPECT_EQ(back[1].differential, 18.27f);  // and every differential rounded to hundredths
  EXPECT_TRUE(no_round(back[2]));
  EXPECT_FALSE(std::filesystem::exists(st.path("scores.bak")));
  // A save that succeeds leaves no temporary file of its own behind.
  EXPECT_EQ(test::temporaries(st.dir.path()), std::vector<std::string>{});
}

TEST(ScoresFile, EmptyingWritesTwentyMarkerLines) {
  Store st;
  write_file(st.path("scores"), scores_of({"1995  6 15 85  72.0  113 13.00"}));
  st.scores.load();
  // Unlike save, save_empty takes no slots, and the round seeded above must be gone afterwards.
  ASSERT_EQ(st.scores.save_empty().reason, "");
  const std::string expected = test::empty_scores();
  EXPECT_EQ(read_file(st.path("scores")), expected);
}

TEST(ScoresFile, AMissingFileLoadsAsAnEmptyHistoryAndIsMadeOnlyWhenAsked) {
  Store st;
  Slots history = st.scores.load();
  for (const Round& s : history) EXPECT_TRUE(no_round(s));
  // The slots alone cannot tell a missing file from one without rounds; the status of the last
  // load can.
  EXPECT_EQ(st.scores.last_load().status, Files::Read::kMissing);
  EXPECT_FALSE(test::exists(st.path("scores"))) << "loading writes nothing";
  ASSERT_EQ(st.scores.make_if_missing().reason, "");
  const std::string expected = test::empty_scores();
  EXPECT_EQ(read_file(st.path("scores")), expected);
  // Once there, it is never made again.
  write_file(st.path("scores"), scores_of({"1995  6 15 85  72.0  113 13.00"}));
  // The file was written without the store's help, so this load brings its view up to date before
  // make_if_missing is asked again.
  st.scores.load();
  ASSERT_EQ(st.scores.make_if_missing().reason, "");
  EXPECT_EQ(read_file(st.path("scores")), scores_of({"1995  6 15 85  72.0  113 13.00"}));
}

// The program makes the empty record on its first run, as it always has.
TEST(ScoresFile, TheProgramsFirstRunMakesTheEmptyRecord) {
  Program p;
  // With no keys pressed, the file can only come from starting the program, not from a command.
  p.keys("");
  const std::string expected = test::empty_scores();
  EXPECT_EQ(p.file("scores"), expected);
}

TEST(ScoresFile, DamagedFilesAreKeptBeforeTheyAreFirstOverwritten) {
  // The NUL case passes its length, 32 bytes with the NUL and the newline, because the constructor
  // would otherwise stop after 72.0. In the case with more than twenty lines the last line is a
  // well-formed round, yet only 1 is counted because it stands past the twentieth.
  struct Case {
    const char* what;
    std::string content;
    int rounds;  // the slots that still load as rounds
  } cases[] = {
      {"short file", "1995  6 15 85  72.0  113 13.00\n1995  6 14 90  72.0  113 18.00\n", 2},
      {"garbage line",
       scores_of({"1995  6 15 85  72.0  113 13.00", "this is not a round", "1995  6 13 88  72.0  113 16.00"}), 2},
      {"more than twenty lines", scores_of({"1995  6 15 85  72.0  113 13.00"}) + "1994  1  1 80  70.0  113 10.00\n", 1},
      {"NUL bytes", std::string("1995  6 15 85  72.0\0  113 13.00\n", 32) + scores_of({}), 0},
  };
  for_each_case(cases, [&](const Case& k) {
    Store st;
    write_file(st.path("scores"), k.content);
    Slots history = st.scores.load();
    int rounds = 0;
    for (const Round& s : history) rounds += !no_round(s);
    EXPECT_EQ(rounds, k.rounds);
    EXPECT_EQ(read_file(st.path("scores")), k.content) << "loading changes nothing";
    EXPECT_FALSE(std::filesystem::exists(st.path("scores.bak")));

    ASSERT_EQ(st.scores.save(history).reason, "");
    EXPECT_EQ(read_file(st.path("scores.bak")), k.content);
    // By now the file on disk is the repaired one. Loading it again must clear the damage, or the
    // second save would copy the repaired lines over the only copy of the original bytes.
    Slots again = st.scores.load();
    ASSERT_EQ(st.scores.save(again).reason, "");
    EXPECT_EQ(read_file(st.path("scores.bak")), k.content) << "kept once, not replaced by the repair";
  });
}

TEST(ScoresFile, AHugeFileIsReadOnlyAsFarAsAHistoryGoes) {
  Store st;
  // The tail is 8 MiB of x without a line feed, so it forms a single endless line after the
  // twentieth.
  std::string huge = scores_of({"1995  6 15 85  72.0  113 13.00"}) + std::string(8 << 20, 'x');
  write_file(st.path("scores"), huge);
  Slots history = st.scores.load();
  EXPECT_EQ(history[0].score, 85);
  ASSERT_EQ(st.scores.save(history).reason, "");
  // The backup has the full size although the load stops early, so it has to be made from the file
  // itself and not from the bytes the load took in.
  EXPECT_EQ(std::filesystem::file_size(st.path("scores.bak")), huge.size());
}

TEST(ScoresFile, ADirectoryNamedScoresIsNeitherReadNorReplaced) {
  Store st;
  std::filesystem::create_directory(st.path("scores"));
  Slots history = st.scores.load();
  EXPECT_TRUE(no_round(history[0]));
  std::string error = st.scores.save(history).reason;
  // The load returned empty slots here, just as for a missing file. A save that looked at the
  // slots alone would not know that something stands in the way, so the refusal has to come from
  // the load's status and name the cause.
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(st.path("scores")));
}

TEST(ScoresFile, AnUnreadableFileIsNotReplaced) {
  Store st;
  const std::string content = scores_of({"1995  6 15 85  72.0  113 13.00"});
  write_file(st.path("scores"), content);
  ::chmod(st.path("scores").c_str(), 0);
  ::chmod(st.dir.path().c_str(), 0777);
  // Root passes over mode bits, so load and save run as an unprivileged user. The directory was
  // opened to everyone with 0777, which leaves the unreadable file as the one cause of the
  // refusal; without that, a failed write could be mistaken for it.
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
  // Mode 0755 lets this user enter the directory and read the files but not create any, so the
  // history loads normally and only the erasing fails.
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
    // Records that the notice really appeared. Without it, a directory that was writable from the
    // start would end on the same final screen and the retry would go untested.
    bool refused = false;
    // Called with the screen while the keys are being played. It waits for the refusal notice and
    // only then restores write permission, so the first attempt has to fail and the F1 after it
    // has to succeed.
    auto f = test::run_program(files, printer, "<F5><AltF10><F1>", [&](const Screen& at) {
      if (at.row_text(1).find("COULD NOT BE ERASED") == std::string::npos) return;
      refused = true;
      ::chmod(p.dir().c_str(), 0755);
    });
    return (refused ? "refused first\n" : "not refused\n") + f.last_wait.row_text(4);
  });
  EXPECT_EQ(erased, "refused first\n║                           ALL SCORES HAVE BEEN ERASED                        ║");
  // The first line held the round before, so finding the single-blank marker there shows that the
  // file was erased and not only the screen changed.
  EXPECT_EQ(p.file("scores").substr(0, kEmptyLine.size()), kEmptyLine);
}

// --- A file that does not read whole ------------------------------------------------------------

const std::vector<std::string> kFive = {"2024  6 20 88  71.3  128 14.74", "2024  6 13 90  71.3  128 16.51",
                                        "2024  6  6 85  70.5  121 13.54", "2024  5 30 92  71.3  128 18.27",
                                        "2024  5 23 87  70.5  121 15.41"};

TEST(ScoresLoad, WhatALoadTakesAndWhatItLeavesOut) {
  const std::string five = scores_of(kFive);
  std::string twenty_two = five;
  twenty_two += "1990  1  1 90  70.0  113 20.00\n\n1990  1  2 90  70.0  113 20.00\n";
  std::string with_garbage = scores_of({kFive[0], kFive[1], "this is not a round", kFive[3]});
  std::vector<int> every_line;
  for (int k = 1; k <= 20; ++k) every_line.push_back(k);
  struct Case {
    const char* what;
    std::string bytes;
    int rounds;
    std::vector<int> bad_lines, extra_lines;
    // A short file counts as damaged even though it loses no round, so the next save keeps it. A
    // UTF-8 byte order mark or CR LF line ends do not count, and no backup is made for them.
    bool short_file, utf16, damaged;
  } cases[] = {
      {"as storing writes it", five, 5, {}, {}, false, false, false},
      {"a byte order mark", "\xEF\xBB\xBF" + five, 5, {}, {}, false, false, false},
      {"CR LF line ends", with_crlf(five), 5, {}, {}, false, false, false},
      {"a byte order mark and CR LF line ends", "\xEF\xBB\xBF" + with_crlf(five), 5, {}, {}, false, false, false},
      {"UTF-16 with its byte order mark", utf16le(five), 0, every_line, {21}, false, true, true},
      // Lines that read are rounds, whatever bytes stand before the first.
      {"a stray UTF-16 mark before lines that read", "\xFE\xFF" + five, 4, {1}, {}, false, false, true},
      {"a line that is no round", with_garbage, 3, {3}, {}, false, false, true},
      {"lines past the twentieth", twenty_two, 5, {}, {21, 23}, false, false, true},
      {"only the rounds, no empty slots", kFive[0] + "\n" + kFive[1] + "\n", 2, {}, {}, true, false, true},
  };
  for_each_case(cases, [&](const Case& c) {
    TempDir dir;
    write_file(dir.path() + "/scores", c.bytes);
    Files files(dir.path());
    ScoresFile scores(files);
    const Slots history = scores.load();
    int rounds = 0;
    for (const Round& r : history) rounds += no_round(r) ? 0 : 1;
    EXPECT_EQ(rounds, c.rounds);
    // Slot 0 is checked where all five rounds load; with a stray mark or UTF-16 the first line is
    // lost.
    if (c.rounds == 5) {
      EXPECT_EQ(history[0].score, 88) << "the first line is the newest round";
    }
    const ScoresLoad& load = scores.last_load();
    EXPECT_EQ(load.bad_lines, c.bad_lines);
    EXPECT_EQ(load.extra_lines, c.extra_lines);
    EXPECT_EQ(load.short_file, c.short_file);
    EXPECT_EQ(load.utf16, c.utf16);
    EXPECT_EQ(load.damaged(), c.damaged);
    EXPECT_EQ(read_file(dir.path() + "/scores"), c.bytes) << "loading writes nothing";

    // The next save keeps a damaged file as it was, and only a damaged one.
    ASSERT_EQ(scores.save(history).reason, "");
    EXPECT_EQ(test::exists(dir.path() + "/scores.bak"), c.damaged);
    if (c.damaged) {
      EXPECT_EQ(read_file(dir.path() + "/scores.bak"), c.bytes);
    } else {
      // One expectation serves every undamaged case: the save writes its own plain format, so a
      // byte order mark or CR LF ends do not survive it.
      EXPECT_EQ(read_file(dir.path() + "/scores"), test::stored(kFive));
    }
  });
}

TEST(ScoresLoad, EachLeftOutLineIsNamedOnce) {
  ScoresLoad load;
  // Bad lines get a message each, and so does a single extra line. Several extra lines share one
  // message that names the first and the count, so 21, 22 and 25 become "21: 3 lines".
  load.bad_lines = {3, 7};
  load.extra_lines = {21};
  EXPECT_EQ(lost_lines_text(load, "rec/scores"),
            "velk: rec/scores:3: this line does not read as a round; it is left out\n"
            "velk: rec/scores:7: this line does not read as a round; it is left out\n"
            "velk: rec/scores:21: a line past the twentieth; it is left out\n");
  // Starting again from a cleared load keeps the lines set above out of the next message.
  load = {};
  load.extra_lines = {21, 22, 25};
  EXPECT_EQ(lost_lines_text(load, "scores"),
            "velk: scores:21: 3 lines from here on are past the twentieth; they are left out\n");
  load = {};
  load.utf16 = true;
  EXPECT_EQ(lost_lines_text(load, "scores"),
            "velk: scores: it is written in UTF-16, which VELK does not read; its rounds are left out\n");
  load = {};
  load.short_file = true;
  EXPECT_EQ(lost_lines_text(load, "scores"), "") << "missing lines lose no round";
}

// --- Files that are not what they should be ----------------------------------------------------

const std::string kOld = "1995  6 15 85  72.0  113 13.00";
// The differential is (90 - 70) * 113 / 120 = 18.8333, stored as 18.83.
const std::string kNew = "1997  1  2 90  70.0  120 18.83";  // what the batch below stores
// The typed fields are month/day/year, score, rating and slope. The two-digit 97 is stored as
// 1997, and the differential is not typed but worked out.
const std::string kBatch = "<F2>1/2/97 90 70 120\n<F1><F2>";

TEST(FullDisk, AWriteCutShortLeavesNoTemporaryFileAndTheOldBytes) {
  TempDir dir;
  const std::string old = scores_of({kOld}) + "a damaged tail\n";
  write_file(dir.path() + "/scores", old);
  test::FullDiskFiles files(dir.path());
  ScoresFile scores(files);
  Slots history = scores.load();
  // The whole file would take 31 bytes for the round and 19 * 29 for the empty slots, 582 in all,
  // so these cover nothing written, a single byte, and a stop about halfway.
  for (std::size_t room : {std::size_t(0), std::size_t(1), std::size_t(300)}) {
    files.room = room;
    EXPECT_EQ(scores.save(history).reason, "No space left on device") << room;
    EXPECT_EQ(read_file(dir.path() + "/scores"), old) << room;
    EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{}) << room;
    EXPECT_FALSE(fs::exists(dir.path() + "/scores.bak")) << room << ": kept only with the new file";
  }
  files.full = false;
  // No load comes between the failed saves and this one, so the store must still remember that the
  // old file was damaged and owes it a backup.
  ASSERT_EQ(scores.save(history).reason, "");
  EXPECT_EQ(read_file(dir.path() + "/scores.bak"), old);
}

TEST(HostileScores, TheMenuAndTheListShowAndStoringDoesWhatIsSafe) {
  const std::string huge = scores_of({kOld}) + std::string(8 << 20, '7');
  // The NUL ends the first line's text after the score, so that round is left out and the one of
  // June 14 is the first listed. The length 32 is needed to carry the bytes behind the NUL.
  const std::string with_nul =
      std::string("1995  6 15 85\0  72.0  113 13.00\n", 32) + scores_of({"1995  6 14 90  72.0  113 18.00"});
  const std::string one_long_line(1 << 20, '1');
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::string listed;   // the first round the list shows, empty for none
    std::string stored;   // "scores" after the batch; empty when storing is refused
    std::string refusal;  // the reason on the notice
    // Called only when stored is empty, so each refused case must supply one; calling an empty
    // std::function throws. The other cases pass nullptr.
    std::function<bool(const std::string& path)> left_alone;
  } cases[] = {
      {"a directory", [](const std::string& at) { fs::create_directory(at); }, "", "",
       "the file could not be read (it is a directory)", [](const std::string& at) { return fs::is_directory(at); }},
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); }, "", "",
       "the file could not be read (it is not a regular file)", [](const std::string& at) { return fs::is_fifo(at); }},
      {"a link to an endless device", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }, "", "",
       "the file could not be read (it is not a regular file)",
       [](const std::string& at) { return fs::is_symlink(at); }},
      {"an 8 MiB file", [&](const std::string& at) { write_file(at, huge); }, "JUN-15-1995", test::stored({kNew, kOld}),
       "", nullptr},
      {"NUL bytes", [&](const std::string& at) { write_file(at, with_nul); }, "JUN-14-1995",
       test::stored({kNew, "1995  6 14 90  72.0  113 18.00"}), "", nullptr},
      {"one line of 1 MiB", [&](const std::string& at) { write_file(at, one_long_line); }, "", test::stored({kNew}), "",
       nullptr},
  };
  // Opening a FIFO that has no writer can block, and /dev/zero never ends, so a mistake in the
  // loader would hang the run instead of failing it.
  test::HangGuard guard(120);
  for_each_case(cases, [&](const Case& k) {
    Program p;
    const std::string at = p.dir() + "/scores";
    k.make(at);
    // Only a regular file is read here, since the test itself would hang on the FIFO or the
    // endless device. The check follows links, so the link to /dev/zero is skipped too.
    const std::string before = fs::is_regular_file(at) ? p.file("scores") : "";

    p.keys("<F6>");
    if (k.listed.empty()) {
      EXPECT_EQ(p.row(6), "                        NO SCORES TO DISPLAY AS YET.                            ");
    } else {
      EXPECT_NE(p.row(2).find(k.listed), std::string::npos) << p.text();
    }

    p.keys(kBatch);
    if (k.stored.empty()) {
      EXPECT_EQ(p.row(1), framed("   THE SCORES COULD NOT BE SAVED:"));
      EXPECT_EQ(p.row(2), framed("   " + k.refusal));
      EXPECT_TRUE(k.left_alone(at));
      EXPECT_FALSE(p.has_file("scores.bak"));
    } else {
      EXPECT_EQ(p.file("scores"), k.stored);
      // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a failure, up to
      // 8 MiB each.
      EXPECT_TRUE(p.file("scores.bak") == before) << "the damaged file is kept whole";
      EXPECT_NE(p.row(2).find("JAN-02-1997"), std::string::npos) << p.text();
    }
    // Holds for refused and completed saves alike.
    EXPECT_EQ(test::temporaries(p.dir()), std::vector<std::string>{});
  });
}

TEST(HostileScores, ALeftoverTemporaryFileOfAnyKindNeitherStopsAStoreNorIsWrittenThrough) {
  TempDir outside;
  const std::string elsewhere = outside.path() + "/elsewhere";
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"half a file from a crash", [](const std::string& at) { write_file(at, "1995  6 15 85  72.0"); }},
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); }},
      {"a link to another file", [&](const std::string& at) { fs::create_symlink(elsewhere, at); }},
  };
  test::HangGuard guard(120);
  // The name a store makes: what a killed store left is swept. Any other name is the user's own,
  // even one that looks like an older program's, and stays as it is.
  for (const char* left : {"scores.tmp.0badf00d", "scores.tmp", "scores.tmp.0badf00"}) {
    // The swept name has eight characters after its last dot. 0badf00 has seven and the plain
    // scores.tmp has no such part, so both count as the user's files.
    const bool swept = std::string_view(left) == "scores.tmp.0badf00d";
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + " as " + left);
      // Written afresh for each case, so that a store writing through the link in one case cannot
      // disturb the next.
      write_file(elsewhere, "not the program's");
      TempDir dir;
      write_file(dir.path() + "/scores", scores_of({kOld}));
      k.make(dir.path() + "/" + left);
      Files files(dir.path());
      ScoresFile scores(files);
      Slots history = scores.load();
      // Moves the loaded round to slot 1 and puts a changed copy on top, so the saved file differs
      // from the old one and a save that did nothing would be noticed.
      history[1] = history[0];
      history[0].date.day = 16;
      EXPECT_EQ(scores.save(history).reason, "");
      EXPECT_EQ(read_file(dir.path() + "/scores"), test::stored({"1995  6 16 85  72.0  113 13.00", kOld}));
      // The listing also shows that no scores.bak was made, as the old file read whole.
      EXPECT_EQ(test::listing(dir.path()), swept ? std::string("scores") : "scores " + std::string(left));
      // Sweeping a link must remove the link and not touch its target.
      EXPECT_EQ(read_file(elsewhere), "not the program's");
    }
  }
}

TEST(HostileScores, ALineWhoseRoundCouldNotBeStoredReadablyIsNotARound) {
  struct Case {
    // What counts is the length of the line as storing would write it, not as it stands here. With
    // 1e21 that is 13 characters up to the score, 26 for the rating, 5 for the slope, 5 for the
    // differential and the newline, 50 in all; 1e20 has one digit less and comes to 49.
    const char* line;
    bool round;
  } cases[] = {
      {"1979 88 88 190 0.0 0 5085555555555555555555555555", false},  // storing writes 28 digits
      {"1995 6 15 85 1e21 113 1", false},                            // a 50-character stored line
      {"1995 6 15 85 1e20 113 1", true},                             // exactly the 49 the loader takes
      {"-32768 -32768 -32768 -32768 -9999.9 -32768 -999.99", false},
      {"1995 6 15 85 72.0 113 13.00", true},
  };
  for (const Case& k : cases) {
    TempDir dir;
    const std::string content = scores_of({k.line});
    write_file(dir.path() + "/scores", content);
    Files files(dir.path());
    ScoresFile scores(files);
    Slots history = scores.load();
    EXPECT_EQ(!no_round(history[0]), k.round) << k.line;
    ASSERT_EQ(scores.save(history).reason, "");
    // A refused line makes the file damaged, so a backup appears exactly when the line was not
    // taken as a round.
    EXPECT_EQ(fs::exists(dir.path() + "/scores.bak"), !k.round) << k.line;

    const std::string once = read_file(dir.path() + "/scores");
    // A new ScoresFile knows nothing of the first load, so this pass depends on the bytes on disk
    // alone. Saving what it loads must reproduce them, or a history would drift a little with each
    // run.
    ScoresFile again(files);
    Slots back = again.load();
    ASSERT_EQ(again.save(back).reason, "");
    EXPECT_EQ(read_file(dir.path() + "/scores"), once) << k.line << ": what was stored loads back the same";
    EXPECT_EQ(back[0].score, history[0].score) << k.line;
  }
}

}  // namespace
}  // namespace velk
