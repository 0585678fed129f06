// A "scores" that does not read whole: what loading takes and leaves, what each command says of
// it, and what the program says at its end of the backup it kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/chart.h"
#include "commands/export.h"
#include "commands/report.h"
#include "store/files.h"
#include "store/scores_file.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::read_file;
using test::scores_of;
using test::TempDir;
using test::utf16le;
using test::with_crlf;
using test::write_file;

const std::vector<std::string> kFive = {
    "2024  6 20 88  71.3  128 14.74", "2024  6 13 90  71.3  128 16.51", "2024  6  6 85  70.5  121 13.54",
    "2024  5 30 92  71.3  128 18.27", "2024  5 23 87  70.5  121 15.41"};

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.path() + "/scores", c.bytes);
    Files files(dir.path());
    ScoresFile scores(files);
    const Slots history = scores.load();
    int rounds = 0;
    for (const Round& r : history) rounds += no_round(r) ? 0 : 1;
    EXPECT_EQ(rounds, c.rounds);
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
      EXPECT_EQ(read_file(dir.path() + "/scores"), test::stored(kFive));
    }
  }
}

TEST(ScoresLoad, EachLeftOutLineIsNamedOnce) {
  ScoresLoad load;
  load.bad_lines = {3, 7};
  load.extra_lines = {21};
  EXPECT_EQ(lost_lines_text(load, "rec/scores"),
            "velk: rec/scores:3: this line does not read as a round; it is left out\n"
            "velk: rec/scores:7: this line does not read as a round; it is left out\n"
            "velk: rec/scores:21: a line past the twentieth; it is left out\n");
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

// Every command that reads "scores" names what it left out, writes what it could and exits 1.
TEST(ScoresLoad, ACommandOnADamagedRecordSaysWhatItLeftOut) {
  struct Case {
    const char* what;
    std::function<Outcome(const std::string& dir)> run;
    std::string shows;  // in what it wrote, from the rounds that were read
  } cases[] = {
      {"export", [](const std::string& d) { return export_rounds(d, ExportFormat::kCsv); }, "2024-05-30,92,71.3,128"},
      {"export --json", [](const std::string& d) { return export_rounds(d, ExportFormat::kJson); }, "\"2024-05-30\""},
      {"report", [](const std::string& d) { return report(d, {}); }, "2024-05-30"},
      {"chart -", [](const std::string& d) { return chart(d, "-"); }, "2024-05-30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.path() + "/scores", scores_of({kFive[0], "2024  6 13 90  71.3", kFive[3]}));
    Outcome o = c.run(dir.path());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "velk: " + dir.path() + "/scores:2: this line does not read as a round; it is left out\n");
    EXPECT_NE(o.out.find(c.shows), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("2024-06-13"), std::string::npos) << "the unreadable line's round is not made up";

    // A file that reads whole, byte order mark and CR LF included, is no fault.
    write_file(dir.path() + "/scores", "\xEF\xBB\xBF" + with_crlf(scores_of(kFive)));
    o = c.run(dir.path());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_NE(o.out.find("2024-06-13"), std::string::npos) << o.out;
  }
}

const char* const kOneMoreRound = "<F2>7/1/24\n86\n71.3\n128\n<F1><F2>";

TEST(ScoresLoad, TheProgramNamesTheBackupItKeptAtItsEnd) {
  test::Program p;
  const std::string damaged = scores_of({kFive[0], "this is not a round", kFive[2]});
  p.with_scores(damaged);
  p.keys(std::string(kOneMoreRound) + "<AltQ>");
  EXPECT_EQ(read_file(p.dir() + "/scores.bak"), damaged);
  EXPECT_EQ(p.words_at_exit(), "velk: \"" + p.dir() + "/scores\" held lines that do not read as rounds; the file as "
                               "it was is kept in " + p.dir() + "/scores.bak\n");

  // Missing lines are no lost round, but the file is still kept before it is replaced.
  test::Program q;
  q.with_scores(kFive[0] + "\n");
  q.keys(std::string(kOneMoreRound) + "<AltQ>");
  EXPECT_EQ(q.words_at_exit(), "velk: \"" + q.dir() + "/scores\" held fewer than twenty lines; the file as it was "
                               "is kept in " + q.dir() + "/scores.bak\n");

  // Without a save, the file is as it was and nothing is said.
  test::Program r;
  r.with_scores(damaged);
  r.keys("<F6><F6><AltQ>");
  EXPECT_EQ(r.words_at_exit(), "");
  EXPECT_EQ(read_file(r.dir() + "/scores"), damaged);
}

}  // namespace
}  // namespace velk
