// A command that finds the folder locked by another program's save waits for it, as long as a
// slow disk may need, and says why it waits: a nightly import from cron must not fail for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

TEST(CommandLock, AnImportWaitsForAnotherSaveAndSaysWhy) {
  TempDir record;
  write_file(record.path() + "/in.csv", "date,score,rating,slope\n2024-06-20,88,71.3,128\n");
  // The lock a window's save holds while it writes.
  const int folder = ::open(record.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);

  int out[2], err[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  const std::string csv = record.path() + "/in.csv";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execl(VELK_BINARY, VELK_BINARY, "-C", record.path().c_str(), "import", csv.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);

  // Ordered by what it says, not by a clock: the lock goes once it has said why it waits.
  std::string said;
  const std::string waiting = "velk: " + record.path() + "/scores: another program is storing it; waiting up to 30 s\n";
  while (said.find(waiting) == std::string::npos) {
    pollfd p{err[0], POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 60000), 0) << "it never said why it waits: " << said;
    char buf[256];
    const ssize_t n = ::read(err[0], buf, sizeof buf);
    ASSERT_GT(n, 0) << "it ended without waiting: " << said;
    said.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_TRUE(read_file(record.path() + "/scores").empty()) << "nothing stored under another's lock";
  ::close(folder);

  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  char buf[256];
  std::string printed;
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<std::size_t>(n));
  for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::close(err[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
  EXPECT_EQ(said, waiting);
  EXPECT_EQ(printed, "1 round imported, 0 already recorded\n");
  EXPECT_EQ(read_file(record.path() + "/scores"), test::stored({"2024  6 20 88  71.3  128 14.74"}));
}

}  // namespace
}  // namespace velk
