/*
 * Checks who closes a file descriptor, and when, by watching a pipe from its other end. The write
 * end is given to a UniqueFd that is moved, reset, released or dropped, and the read end then
 * tells whether a writer is left. The last test uses a number that is not open, to reach the
 * failing close.
 */
#include "base/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace velk {
namespace {

// A pipe whose write end the test hands to a UniqueFd: the read end sees the end of the input
// exactly when no descriptor of the write end is left open.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    read_end = fds[0];
    write_end = fds[1];
  }
  // Closes the read end alone: the write end belongs to whoever took it, and a second close could
  // hit a reused number.
  ~Pipe() { ::close(read_end); }
  bool writer_closed() const {
    char c;
    // A read gives 0 only at the end of the input. With a writer still open the empty pipe gives
    // -1 at once, because O_NONBLOCK keeps the read from waiting.
    return ::read(read_end, &c, 1) == 0;
  }
};

TEST(UniqueFd, ClosesWhatItHoldsWhenItGoes) {
  Pipe p;
  { UniqueFd held(p.write_end); }
  EXPECT_TRUE(p.writer_closed());
}

TEST(UniqueFd, AMoveHandsTheDutyOnAndCloseOnce) {
  Pipe p;
  UniqueFd to;
  {
    UniqueFd from(p.write_end);
    UniqueFd middle(std::move(from));
    EXPECT_FALSE(from);
    to = std::move(middle);
    EXPECT_FALSE(middle);
  }
  EXPECT_FALSE(p.writer_closed()) << "closed by a holder it had left";
  EXPECT_EQ(to.get(), p.write_end);
  to = std::move(to);
  EXPECT_EQ(to.get(), p.write_end) << "a move onto itself kept it";
  EXPECT_TRUE(to.close());
  EXPECT_FALSE(to);
  EXPECT_TRUE(p.writer_closed());
  EXPECT_TRUE(to.close()) << "nothing held: nothing to fail";
}

TEST(UniqueFd, AssigningOrResettingClosesTheOldOne) {
  Pipe first, second;
  UniqueFd held(first.write_end);
  held = UniqueFd(second.write_end);
  EXPECT_TRUE(first.writer_closed());
  EXPECT_FALSE(second.writer_closed());
  held.reset();
  EXPECT_TRUE(second.writer_closed());
}

TEST(UniqueFd, ReleaseGivesItUpOpen) {
  Pipe p;
  int fd = -1;
  {
    UniqueFd held(p.write_end);
    fd = held.release();
    EXPECT_FALSE(held);
  }
  EXPECT_FALSE(p.writer_closed());
  ::close(fd);
  EXPECT_TRUE(p.writer_closed());
}

TEST(UniqueFd, AFailedCloseSaysWhyAndAQuietOneKeepsErrno) {
  UniqueFd bad(100000);  // no such descriptor
  errno = 0;
  EXPECT_FALSE(bad.close());
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(bad);
  UniqueFd quiet(100000);
  // Not the value a failing close sets here, so finding it afterwards shows that errno was kept.
  errno = EINTR;
  quiet.reset();
  EXPECT_EQ(errno, EINTR);
}

}  // namespace
}  // namespace velk
