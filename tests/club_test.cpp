/*
 * Builds golfers' folders in a temporary directory, passes them to club() and compares the
 * returned status, output and error text in full or in part. The golfers come out sorted by name,
 * whatever the order of the arguments, and the three output forms share the same figures. A folder
 * that cannot be read costs an error line and status 1, but does not stop the listing.
 */
#include "commands/club.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/fixtures.h"
#include "support/program.h"
#include "support/records.h"
#include "support/text.h"

namespace velk {
namespace {

using test::played;
using test::TempDir;
using test::write_file;

// A club's folder of golfers' folders, each with its "scores" and maybe its "name.fil".
struct Club {
  TempDir root;
  // An empty name leaves out name.fil, which is how a test gets the "(no name)" row. The returned
  // path is what the caller passes to club() and expects back in the output.
  std::string add(const std::string& folder, const std::string& name, const std::string& scores) {
    const std::string dir = root.path() + "/" + folder;
    std::filesystem::create_directory(dir);
    write_file(dir + "/scores", scores);
    if (!name.empty()) write_file(dir + "/name.fil", name + "\n");
    return dir;
  }
};

// The second round gives the lowest differential: (69 - 72.5) x 113 / 114 = -3.47. Times 0.96 that
// is the classic index -3.33; rounded to -3.5 and lowered by 2.0 for a three-round record, it is
// the WHS index -5.5.
std::string plus_record() {
  return test::typed_scores(
      {played(2024, 6, 1, 70, 72.5f, 130), played(2024, 6, 2, 69, 72.5f, 114), played(2024, 6, 3, 72, 72.0f, 113)});
}

TEST(Club, OneGolferALineSortedByName) {
  Club c;
  const std::string pat = c.add("pat", "Pat Golfer", test::sample_scores());
  const std::string ann = c.add("ann", "ann Lowe", plus_record());
  // One round of 23 over the rating at slope 113 gives 23 x 0.96 = 22.08, but it is too few for a
  // WHS index, so that column reads "none".
  const std::string new_member = c.add("new", "Zed Novice", test::typed_scores({played(2024, 6, 1, 95, 72.0f, 113)}));
  const std::string nameless = c.add("x", "", test::typed_scores({}));
  Outcome o = club({pat, nameless, new_member, ann}, Format::kText);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // Pads the name to 24 columns; a longer name would make the unsigned subtraction wrap.
  auto row = [](const std::string& name, const std::string& rest) {
    return name + std::string(24 - name.size(), ' ') + rest + "\n";
  };
  EXPECT_EQ(o.out, "Golfer                    Rounds  Classic    WHS  Folder\n" +
                       row("ann Lowe", "       3    +3.33   +5.5  " + ann) +
                       row("Pat Golfer", "      12    13.82   12.7  " + pat) +
                       row("Zed Novice", "       1    22.08   none  " + new_member) +
                       row("(no name)", "       0     none   none  " + nameless));
  // The folder starts at column 50, so a path may take 30 bytes before its row passes 80.
  std::stringstream lines(o.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(Club, ForScripts) {
  Club c;
  const std::string pat = c.add("pat", "Pat Golfer", test::sample_scores());
  // The comma and the quotes force CSV quoting, with each inner quote doubled.
  const std::string ann = c.add("ann, the elder", "Ann \"Birdie\" Lowe", plus_record());
  Outcome csv = club({pat, ann}, Format::kCsv);
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "directory,name,rounds,classic_index,whs_index\r\n\"" + ann +
                         "\",\"Ann \"\"Birdie\"\" Lowe\",3,-3.33,-5.5\r\n" + pat + ",Pat Golfer,12,13.82,12.7\r\n");
  Outcome json = club({pat, ann}, Format::kJson);
  EXPECT_EQ(json.status, 0) << json.err;
  nlohmann::ordered_json expected = nlohmann::ordered_json::parse(
      R"([{"directory":"A","name":"Ann \"Birdie\" Lowe","rounds":3,"classic":{"index":-3.33,"course_handicap":null},)"
      R"("whs":{"index":-5.5,"course_handicap":null,"low_index":null,"cap":"none","exceptional":0.0}},)"
      R"({"directory":"P","name":"Pat Golfer","rounds":12,"classic":{"index":13.82,"course_handicap":null},)"
      R"("whs":{"index":12.7,"course_handicap":null,"low_index":null,"cap":"none","exceptional":0.0}}])");
  // The paths are known only at run time, so they replace the placeholders "A" and "P".
  expected[0]["directory"] = ann;
  expected[1]["directory"] = pat;
  EXPECT_EQ(nlohmann::ordered_json::parse(json.out), expected) << json.out;
}

TEST(Club, AFolderThatCannotBeReadIsNamedAndTheOthersListed) {
  Club c;
  const std::string pat = c.add("pat", "Pat Golfer", test::sample_scores());
  const std::string damaged =
      c.add("damaged", "Dee Damaged", test::scores_of({"2024  6 20 88  71.3  128 14.74", "oops"}));
  const std::string missing = c.root.path() + "/gone";
  const std::string not_a_record = c.root.path() + "/file";
  write_file(not_a_record, "x");
  Outcome o = club({missing, pat, not_a_record, damaged}, Format::kText);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "velk: " + missing + ": cannot be read (No such file or directory)\n" + "velk: " + not_a_record +
                       ": cannot be read (Not a directory)\n" + "velk: " + damaged +
                       "/scores:2: this line does not read as a round; it is left out\n");
  EXPECT_NE(o.out.find("Pat Golfer"), std::string::npos);
  EXPECT_NE(o.out.find("Dee Damaged"), std::string::npos) << "its readable rounds are still counted";
  EXPECT_EQ(test::names_in(pat), (std::vector<std::string>{"name.fil", "scores"})) << "nothing is written";
}

}  // namespace
}  // namespace velk
