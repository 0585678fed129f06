// The record as the commands read it: what each says of a "scores" that does not read whole.
#include "commands/record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/chart.h"
#include "commands/export.h"
#include "commands/report.h"
#include "store/files.h"
#include "store/scores_file.h"
#include "support/cases.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::for_each_case;
using test::read_file;
using test::scores_of;
using test::TempDir;
using test::utf16le;
using test::with_crlf;
using test::write_file;

const std::vector<std::string> kFive = {"2024  6 20 88  71.3  128 14.74", "2024  6 13 90  71.3  128 16.51",
                                        "2024  6  6 85  70.5  121 13.54", "2024  5 30 92  71.3  128 18.27",
                                        "2024  5 23 87  70.5  121 15.41"};

// Every command that reads "scores" names what it left out, writes what it could and exits 1.
TEST(ScoresLoad, ACommandOnADamagedRecordSaysWhatItLeftOut) {
  struct Case {
    const char* what;
    std::function<Outcome(const std::string& dir)> run;
    std::string shows;  // in what it wrote, from the rounds that were read
  } cases[] = {
      {"export", [](const std::string& d) { return export_rounds(d, Format::kCsv); }, "2024-05-30,92,71.3,128"},
      {"export --json", [](const std::string& d) { return export_rounds(d, Format::kJson); }, "\"2024-05-30\""},
      {"report", [](const std::string& d) { return report(d, {}); }, "2024-05-30"},
      {"chart -", [](const std::string& d) { return chart(d, "-"); }, "2024-05-30"},
  };
  for_each_case(cases, [&](const Case& c) {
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
  });
}

}  // namespace
}  // namespace velk
