// A command that finds the folder locked by another program's save waits for it, as long as a
// slow disk may need, and says why it waits: a nightly import from cron must not fail for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// A running command: its output read as it comes.
struct Running {
  pid_t pid = -1;
  int out = -1, err = -1;
  std::string said, printed;
};

Running start(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VELK_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  return {pid, out[0], err[0], {}, {}};
}

// Reads its standard error until it holds `text`; false if it ends first.
bool await_said(Running& r, const std::string& text) {
  while (r.said.find(text) == std::string::npos) {
    pollfd p{r.err, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) return false;
    char buf[256];
    const ssize_t n = ::read(r.err, buf, sizeof buf);
    if (n <= 0) return false;
    r.said.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

int finish(Running& r) {
  int status = 0;
  ::waitpid(r.pid, &status, 0);
  char buf[256];
  for (ssize_t n; (n = ::read(r.out, buf, sizeof buf)) > 0;) r.printed.append(buf, static_cast<std::size_t>(n));
  for (ssize_t n; (n = ::read(r.err, buf, sizeof buf)) > 0;) r.said.append(buf, static_cast<std::size_t>(n));
  ::close(r.out);
  ::close(r.err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two commands wait for one lock: each reads the record only once it holds it, so that neither
// stores from a copy the other has outdated (a mixed import's journal once dropped a nine-hole
// round stored meanwhile, and a nine-hole add stored nowhere and said it was in "scores").
TEST(CommandLock, CommandsThatWaitedReadTheRecordOnlyOnceTheyHoldTheLock) {
  TempDir record;
  const std::string dir = record.path();
  write_file(dir + "/mixed.csv",
             "date,holes,score,rating,slope,pcc\n2024-02-01,18,85,71.3,120,0\n"
             "2024-02-02,9,40,35.5,120,0\n");
  Running first = start({VELK_BINARY, "-C", dir, "add", "2024-03-01", "81", "71.3", "120"});
  ASSERT_EQ(finish(first), 0) << first.said;
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  const std::string waiting = "another program is storing it; waiting up to 30 s\n";
  Running import = start({VELK_BINARY, "-C", dir, "import", dir + "/mixed.csv"});
  Running nine = start({VELK_BINARY, "-C", dir, "add", "2024-03-05", "44", "35.5", "120", "--holes=9"});
  ASSERT_TRUE(await_said(import, waiting)) << import.said;
  ASSERT_TRUE(await_said(nine, waiting)) << nine.said;
  ::close(folder);
  EXPECT_EQ(finish(import), 0) << import.said;
  EXPECT_EQ(finish(nine), 0) << nine.said;
  Running h = start({VELK_BINARY, "-C", dir, "history", "--csv"});
  EXPECT_EQ(finish(h), 0) << h.said;
  EXPECT_EQ(h.printed,
            "date,holes,score,rating,slope,pcc,differential,exceptional,index\r\n"
            "2024-03-05,9,44,35.5,120,0,12.2,0.0,7.1\r\n"
            "2024-03-01,18,81,71.3,120,0,9.1,0.0,\r\n"
            "2024-02-02,9,40,35.5,120,0,12.2,0.0,\r\n"
            "2024-02-01,18,85,71.3,120,0,12.9,0.0,\r\n");
}

}  // namespace
}  // namespace velk
