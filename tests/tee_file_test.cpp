// The tee file: its lines read back as the tees they were written from, a line that is not a tee
// is named with why and left out, and a store never loses what the file held.
#include "store/tee_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/tees.h"
#include "model/tee_text.h"
#include "store/files.h"
#include "support/fault_env.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// The samples end their lines with a bare newline while tees_text writes CR LF, so expected texts
// below take the newline off and add "\r\n".
const std::string kHeader = std::string(kTeeHeader) + "\n";
// 46 fields, counted from 0: course, tee and gender; rating and slope of the eighteen at 3 and 4;
// the par at 5; the front nine's figures at 6 and 7, the back's at 8 and 9; the pars of the holes
// at 10 to 27; their stroke indexes at 28 to 45.
const std::string kWhite =
    "Made-Up Links,White,m,71.3,128,72,35.6,126,35.7,130,4,4,3,5,4,4,3,4,5,4,4,3,5,4,4,3,4,5,"
    "7,2,17,11,1,9,15,5,13,8,4,18,12,3,10,16,6,14";
// A nine-hole course keeps all 46 fields and leaves empty those for the eighteen, the back nine
// and holes 10 to 18. Its par of 35 is the sum of the nine pars.
const std::string kNineHoles =
    "Short Acres,Yellow,f,,,35,34.1,118,,,4,4,3,5,4,4,3,4,4,,,,,,,,,,3,1,9,5,2,7,8,4,6,,,,,,,,,";

// A line like kWhite with field `field` (from 0) replaced.
std::string with_field(std::string line, int field, const std::string& value) {
  // Steps over `field` commas, then replaces up to the next comma or, for the last field, the end
  // of the line. Field 3 of kWhite starts after the third comma, at 71.3. The field must exist,
  // and quoted commas are not understood: a failed find gives npos, and adding 1 wraps to the
  // start of the line.
  std::size_t start = 0;
  for (int k = 0; k < field; ++k) start = line.find(',', start) + 1;
  const std::size_t end = line.find(',', start);
  return line.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
}

TEST(TeeFile, ATeesLinesReadBackAsTheTeesTheyWereWrittenFrom) {
  TeeLoad load;
  const std::vector<Tee> tees = read_tees(kHeader + kWhite + "\n" + kNineHoles + "\n", load);
  ASSERT_FALSE(load.damaged()) << load.faults.front();
  ASSERT_EQ(tees.size(), 2u);
  EXPECT_EQ(tees[0].course, "Made-Up Links");
  EXPECT_EQ(tees[0].holes, 18);
  // Ratings are held as whole tenths, so 71.3 is 713 and compares exactly.
  EXPECT_EQ(tees[0].eighteen->rating_tenths, 713);
  EXPECT_EQ(tees[0].back->slope, 130);
  // Holes count from 0 here: entry 4 is the fifth hole, which has stroke index 1.
  EXPECT_EQ(tees[0].stroke_index[4], 1);
  EXPECT_EQ(tees[1].holes, 9);
  EXPECT_EQ(tees[1].gender, 'f');
  EXPECT_FALSE(tees[1].eighteen);
  EXPECT_EQ(tees[1].front->rating_tenths, 341);
  EXPECT_EQ(tees_text(tees), kHeader.substr(0, kHeader.size() - 1) + "\r\n" + kWhite + "\r\n" + kNineHoles + "\r\n");

  Tee quoted = tees[0];
  // A comma and quotation marks inside a name must be quoted when written, or the line would read
  // back with other fields.
  quoted.course = "The \"Old\" Course, North";
  TeeLoad again;
  const std::vector<Tee> back = read_tees(tees_text(std::vector<Tee>{quoted}), again);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].course, quoted.course);
}

TEST(TeeFile, ALineThatIsNotATeeIsNamedWithWhyAndTheOthersStay) {
  // Field 28 is the first hole's stroke index. Set to 2, the fault is named at hole 2, whose own 2
  // is then the repeat; set to 19, it is out of range and named at hole 1 itself.
  struct Case {
    std::string line;
    const char* why;
  } cases[] = {
      {"Made-Up Links,White,m", "3 fields where a tee has 46"},
      {with_field(kWhite, 0, ""), "the course '' is not a name of 1 to 60 characters without a slash"},
      {with_field(kWhite, 0, "Links/North"),
       "the course 'Links/North' is not a name of 1 to 60 characters without a slash"},
      {with_field(kWhite, 2, "x"), "the gender 'x' is not m or f"},
      {with_field(kWhite, 3, "91.0"),
       "the eighteen holes' rating '91.0' is not from 60.0 to 90.0 with at most one decimal"},
      {with_field(kWhite, 4, "156"), "the eighteen holes' slope '156' is not a whole number from 55 to 155"},
      {with_field(kWhite, 6, "26.9"),
       "the front nine's rating '26.9' is not from 27.0 to 45.0 with at most one decimal"},
      {with_field(with_field(kWhite, 3, ""), 4, ""),
       "an eighteen-hole tee has no rating and slope for its eighteen holes"},
      {with_field(kWhite, 5, "71"), "the par '71' is not the holes' pars added up, 72"},
      {with_field(kWhite, 12, "7"), "the par of hole 3 '7' is not 3 to 6"},
      {with_field(kWhite, 28, "2"), "the stroke indexes are not each of 1 to 18 once (hole 2: '2')"},
      {with_field(kWhite, 28, "19"), "the stroke indexes are not each of 1 to 18 once (hole 1: '19')"},
      {with_field(with_field(kNineHoles, 3, "70.0"), 4, "120"),
       "a course of nine holes is rated by its front nine's figures alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TeeLoad load;
    const std::vector<Tee> tees = read_tees(kHeader + kNineHoles + "\n" + c.line + "\n" + kWhite + "\n", load);
    EXPECT_EQ(tees.size(), 2u);
    EXPECT_EQ(load.bad_lines, std::vector<int>{3});
    ASSERT_EQ(load.faults.size(), 1u);
    EXPECT_EQ(load.faults[0], c.why);
    EXPECT_EQ(tees_lost_text(load, "tees.csv"), "velk: tees.csv:3: " + std::string(c.why) + "; it is left out\n");
  }
}

TEST(TeeFile, TheHeaderIsReadRegardlessOfCaseAndAMissingOneIsNamed) {
  std::string upper = kHeader;
  // The cast to unsigned char comes first because toupper is undefined for negative values, which
  // a plain char may hold.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  TeeLoad load;
  // A UTF-8 byte order mark before the header and CR LF line ends are accepted without counting as
  // damage.
  EXPECT_EQ(read_tees("\xEF\xBB\xBF" + upper + kWhite + "\r\n", load).size(), 1u);
  EXPECT_FALSE(load.damaged());

  TeeLoad headless;
  EXPECT_EQ(read_tees(kWhite + "\n" + kNineHoles + "\n", headless).size(), 1u);
  EXPECT_EQ(headless.bad_lines, std::vector<int>{1});
}

TEST(TeeFile, ATeeIsNamedByCourseAndTeeRegardlessOfCaseAndByGenderWhereBothAreRated) {
  TeeLoad load;
  // Entry 0 is the men's White, 1 the women's White, 2 the women's Yellow. A gender of 0 means
  // none was given, which is enough for Yellow, rated for one gender, but not for White.
  std::vector<Tee> tees =
      read_tees(kHeader + kWhite + "\n" + with_field(kWhite, 2, "f") + "\n" + kNineHoles + "\n", load);
  ASSERT_EQ(tees.size(), 3u);
  struct Case {
    const char* name;
    char gender;
    int found;  // which tee, -1: none
    const char* why;
  } cases[] = {
      {"short acres/YELLOW", 0, 2, ""},
      {"Made-Up Links/White", 'f', 1, ""},
      {"Made-Up Links/White", 0, -1,
       "the tee 'Made-Up Links/White' is rated for men and for women: say which with --gender=m or --gender=f"},
      {"Made-Up Links/Blue", 0, -1, "no tee 'Made-Up Links/Blue' in the tee file"},
      {"Short Acres/Yellow", 'm', -1, "no tee 'Short Acres/Yellow' for men in the tee file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<TeeName> name = tee_name_of(c.name);
    ASSERT_TRUE(name);
    name->gender = c.gender;
    const Tee* found = nullptr;
    EXPECT_EQ(find_tee(tees, *name, found), c.why);
    // Compares addresses: find_tee must point into the caller's own vector, and leave null where
    // nothing matches.
    EXPECT_EQ(found, c.found < 0 ? nullptr : &tees[static_cast<std::size_t>(c.found)]);
  }
  // The split is at the last slash, so what comes before it may hold slashes itself. A name
  // without a slash, or with an empty or blank part, is no name at all.
  EXPECT_EQ(tee_name_of("Old Course/North/Blue")->course, "Old Course/North");
  for (const char* no_name : {"White", "/White", "Links/", " / "}) EXPECT_FALSE(tee_name_of(no_name)) << no_name;
}

TEST(TeeFile, AStoreKeepsADamagedFileWholeBeforeReplacingIt) {
  test::TempDir dir;
  const std::string path = dir.path() + "/tees.csv";
  const std::string damaged = kHeader + kWhite + "\nnot a tee\n";
  test::write_file(path, damaged);
  Files files(dir.path());
  TeeFile file(files);
  std::vector<Tee> tees = file.load();
  ASSERT_EQ(tees.size(), 1u);
  EXPECT_TRUE(file.last_load().damaged());
  const Stored s = file.save(tees);
  ASSERT_TRUE(s.written()) << s.reason;
  EXPECT_EQ(test::read_file(path), tees_text(tees));
  // The store drops the bad line, so the copy it kept must hold the old bytes exactly, that line
  // included.
  ASSERT_EQ(file.backups_kept().size(), 1u);
  EXPECT_EQ(test::read_file(dir.path() + "/" + file.backups_kept()[0]), damaged);
}

TEST(TeeFile, AStoreDoesNotReplaceWhatAnotherProgramWroteSinceTheLoad) {
  test::TempDir dir;
  const std::string path = dir.path() + "/tees.csv";
  test::write_file(path, kHeader + kWhite + "\n");
  Files files(dir.path());
  TeeFile file(files);
  std::vector<Tee> tees = file.load();
  const std::string theirs = kHeader + kWhite + "\n" + kNineHoles + "\n";
  // Written after the load and before the save, so the save finds a file other than the one it
  // read. The tees are emptied so that an overwrite could not go unnoticed.
  test::write_file(path, theirs);
  tees.clear();
  EXPECT_EQ(file.save(tees).outcome, Stored::Outcome::kChangedByAnother);
  EXPECT_EQ(test::read_file(path), theirs);
}

TEST(TeeFile, AFileLargerThanTheLimitIsReadToItsLastWholeLineAndNamedDamaged) {
  test::TempDir dir;
  std::string big = kHeader;
  while (big.size() <= 16u * 1024 * 1024) big += kWhite + "\n";
  test::write_file(dir.path() + "/tees.csv", big);
  Files files(dir.path());
  TeeFile file(files);
  const std::vector<Tee> tees = file.load();
  // The whole lines that fit in 16 MiB after the header, each with its newline. The loop above
  // stops once the text is past the limit, and the integer division drops the line that is cut
  // there.
  EXPECT_EQ(tees.size(), (16u * 1024 * 1024 - kHeader.size()) / (kWhite.size() + 1));
  EXPECT_TRUE(file.last_load().damaged());
  EXPECT_NE(tees_lost_text(file.last_load(), "tees.csv").find("velk: tees.csv: the file is larger than 16 MiB"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() + "/tees.csv"));
}

// The faults every file of VELK survives, met by the tee file through the same store: a disk
// that fills, what is not a regular file in its place, and links.
TEST(TeeFile, AFullDiskLeavesTheOldFileAndTheStoreGoesThroughOnceThereIsRoom) {
  test::TempDir dir;
  const std::string path = dir.path() + "/tees.csv";
  test::write_file(path, kHeader + kWhite + "\n");
  test::FullDiskFiles files(dir.path());
  TeeFile file(files);
  std::vector<Tee> tees = file.load();
  TeeLoad ignored;
  tees.push_back(read_tees(kHeader + kNineHoles + "\n", ignored).front());
  const Stored refused = file.save(tees);
  EXPECT_EQ(refused.outcome, Stored::Outcome::kFailed);
  EXPECT_EQ(refused.reason, "No space left on device");
  EXPECT_EQ(test::read_file(path), kHeader + kWhite + "\n");
  EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{});
  files.full = false;
  // The same TeeFile stores again without another load: a refused save must leave it able to go
  // on, and not make it take the untouched file for another program's change.
  ASSERT_TRUE(file.save(tees).written());
  EXPECT_EQ(test::read_file(path), tees_text(tees));
}

TEST(TeeFile, WhatIsNotARegularFileInItsPlaceIsNeverReplaced) {
  for (const test::NotAFile& k : test::kNotFiles) {
    for (bool through_link : {false, true}) {
      SCOPED_TRACE(std::string(k.what) + (through_link ? " behind a link" : ""));
      test::TempDir dir;
      const std::string node = dir.path() + (through_link ? "/elsewhere" : "/tees.csv");
      // A kind of node that cannot be made here is passed over.
      if (!k.make(node)) continue;
      if (through_link) fs::create_symlink(node, dir.path() + "/tees.csv");
      test::write_file(dir.path() + "/in.csv", kHeader + kWhite + "\n");
      const Outcome o = import_tees(dir.path() + "/tees.csv", dir.path() + "/in.csv");
      EXPECT_EQ(o.status, 1);
      EXPECT_TRUE(fs::is_symlink(dir.path() + "/tees.csv") == through_link);
      // The node must still be what it was; a regular file moved into its place would answer no to
      // all three.
      EXPECT_EQ(fs::is_directory(node) || fs::is_fifo(node) || fs::is_character_file(node), true);
      EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{});
    }
  }
}

TEST(TeeFile, ALinkedTeeFileIsStoredInItsTargetAndAMissingTargetIsNeverMade) {
  test::TempDir dir, club;
  test::write_file(club.path() + "/club-tees.csv", kHeader + kWhite + "\n");
  fs::create_symlink(club.path() + "/club-tees.csv", dir.path() + "/tees.csv");
  test::write_file(dir.path() + "/in.csv", kHeader + kNineHoles + "\n");
  const Outcome o = import_tees(dir.path() + "/tees.csv", dir.path() + "/in.csv");
  ASSERT_EQ(o.status, 0) << o.err;
  // A new file renamed over the link's own path would turn the link into a plain file and leave
  // the club's file stale.
  EXPECT_TRUE(fs::is_symlink(dir.path() + "/tees.csv"));
  TeeLoad load;
  EXPECT_EQ(read_tees(test::read_file(club.path() + "/club-tees.csv"), load).size(), 2u);

  fs::remove(club.path() + "/club-tees.csv");
  // The link now points at nothing. The import must refuse it and not create the target through
  // the link.
  const Outcome dangling = import_tees(dir.path() + "/tees.csv", dir.path() + "/in.csv");
  EXPECT_EQ(dangling.status, 1);
  EXPECT_FALSE(fs::exists(club.path() + "/club-tees.csv"));
}

}  // namespace
}  // namespace velk
