// What stands in a file's place that is not a regular file (a device, a FIFO, a directory, a link
// to one of them) is the user's: a store never replaces it, and the name file reads it as no name.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "store/files.h"
#include "support/fault_env.h"
#include "support/leftovers.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

using test::Node;
using test::node_at;

using Kind = test::NotAFile;
const auto& kKinds = test::kNotFiles;

TEST(StoreKinds, WhatIsNotARegularFileIsNeverReplacedNorWrittenThrough) {
  for (const Kind& k : kKinds) {
    for (bool through_link : {false, true}) {
      SCOPED_TRACE(std::string(k.what) + (through_link ? " behind a link" : ""));
      TempDir dir;
      const std::string node = dir.path() + (through_link ? "/elsewhere" : "/name.fil");
      if (!k.make(node)) {
        std::cout << "[ skipped ] " << k.what << " cannot be made here\n";
        continue;
      }
      if (through_link) fs::create_symlink(node, dir.path() + "/name.fil");
      const Node before = node_at(node);
      Files files(dir.path());
      const Stored s = files.store("name.fil", "Pat Golfer\n");
      EXPECT_EQ(s.outcome, Stored::Outcome::kFailed);
      EXPECT_EQ(s.reason, before.type == S_IFDIR ? "it is a directory" : "it is not a regular file");
      const Node after = node_at(node);
      EXPECT_EQ(after.type, before.type);
      EXPECT_EQ(after.rdev, before.rdev);
      EXPECT_EQ(after.inode, before.inode);
      EXPECT_EQ(fs::is_symlink(dir.path() + "/name.fil"), through_link);
      EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{});
    }
  }
}

// "ln -s /dev/null name.fil" says: keep no name. The name then serves the run it is typed in.
TEST(StoreKinds, ANameFileLinkedToADeviceOrAFifoKeepsNoNameAndStaysAsItIs) {
  for (const Kind& k : kKinds) {
    if (std::string_view(k.what) == "a directory") continue;
    SCOPED_TRACE(k.what);
    test::Program p = test::Program::first_run();
    const std::string node = p.dir() + "/keep-nothing";
    if (!k.make(node)) {
      std::cout << "[ skipped ] " << k.what << " cannot be made here\n";
      continue;
    }
    fs::create_symlink(node, p.dir() + "/name.fil");
    const Node before = node_at(node);
    p.keys("Pat Golfer\n<F1>");
    EXPECT_EQ(p.row(5), " The name could not be stored in name.fil (it is not a regular file).           ");
    p.keys("Pat Golfer\n<F1><F1><AltQ>");
    EXPECT_EQ(p.final_screen().row_text(0).substr(0, 11), "END OF VELK");
    const Node after = node_at(node);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.rdev, before.rdev);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_TRUE(fs::is_symlink(p.dir() + "/name.fil"));
    // The next run finds no name and asks again.
    p.keys("");
    EXPECT_EQ(p.row(1).substr(0, 48), test::framed("   KEY IN: YOUR NAME(UP TO 22 CHARACTERS), ").substr(0, 48));
  }
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

bool locked_by_another(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

// Several stores under one hold of the lock come to every other writer as one.
TEST(StoreHold, StoresUnderOneHoldKeepEachFoldersLockOnceAndThroughout) {
  TempDir dir, elsewhere;
  test::write_file(elsewhere.path() + "/target", "0\n");
  fs::create_symlink(elsewhere.path() + "/target", dir.path() + "/linked");
  // What killed stores of both files left: each store under the hold sweeps its own.
  test::write_file(dir.path() + "/first.tmp.0badf00d", "half");
  test::write_file(dir.path() + "/second.tmp.0badf00d", "half");
  Files files(dir.path());
  {
    Files::Hold hold(files);
    EXPECT_FALSE(locked_by_another(dir.path())) << "nothing is locked before a store";
    ASSERT_EQ(files.store("first", "1\n").reason, "");
    EXPECT_TRUE(locked_by_another(dir.path())) << "the lock outlives the store";
    ASSERT_EQ(files.store("second", "2\n").reason, "") << "the folder held is not locked again";
    EXPECT_EQ(test::temporaries(dir.path()), std::vector<std::string>{}) << "the second store's sweep read the folder";
    ASSERT_EQ(files.store("linked", "3\n").reason, "");
    EXPECT_TRUE(locked_by_another(elsewhere.path())) << "a link's target's folder is held too";
    ASSERT_EQ(files.remove("first").reason, "");
    EXPECT_FALSE(test::exists(dir.path() + "/first"));
  }
  EXPECT_FALSE(locked_by_another(dir.path()));
  EXPECT_FALSE(locked_by_another(elsewhere.path()));
  EXPECT_EQ(test::read_file(elsewhere.path() + "/target"), "3\n");
  // Without a hold, each store takes and gives back the lock.
  ASSERT_EQ(files.store("third", "4\n").reason, "");
  EXPECT_FALSE(locked_by_another(dir.path()));
}

}  // namespace
}  // namespace velk
