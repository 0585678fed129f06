/*
 * Checks that Sink passes on the bytes put into it complete and in order, whether it keeps them in
 * memory or writes them to a descriptor. One helper sends pieces to a temporary file and records
 * what the file held before and after the flush, which shows how much the sink was holding back.
 * The last test uses a device that refuses writes to see that an error is remembered.
 */
#include "base/sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::for_each_case;

// What the pieces give, written to a file; and what the file held before the flush.
struct Written {
  std::string bytes, before_flush;
  bool flushed = false;
};

Written into_a_file(const std::vector<std::string>& pieces) {
  test::TempDir dir;
  const std::string path = dir.path() + "/out";
  Written w;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  // The result stays empty with flushed false, so a file that cannot be opened shows up as a
  // failed expectation.
  if (fd < 0) return w;
  {
    Sink sink(fd);
    for (const std::string& p : pieces) sink.put(p);
    // Read while the sink is still alive and not yet flushed, so these are the bytes that put
    // wrote out by itself.
    w.before_flush = test::read_file(path);
    w.flushed = sink.flush();
  }
  ::close(fd);
  w.bytes = test::read_file(path);
  return w;
}

TEST(Sink, KeepsOrWritesEveryByteInOrder) {
  const std::string block(Sink::kBlock, 'b');
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
  } cases[] = {
      {"nothing", {}},
      {"small pieces", {"date,", "holes\r\n", "2024-06-20,18\r\n"}},
      {"pieces that fill blocks", std::vector<std::string>(3000, std::string(100, 'x'))},
      {"a piece larger than a block between small ones", {"a", block + block + "c", "d"}},
      {"a block exactly", {block}},
  };
  for_each_case(cases, [&](const Case& c) {
    std::string whole;
    for (const std::string& p : c.pieces) whole += p;
    // A sink made without a descriptor keeps its bytes, and text() gives them back.
    Sink kept;
    for (const std::string& p : c.pieces) kept.put(p);
    EXPECT_TRUE(kept.flush());
    EXPECT_EQ(kept.text(), whole);
    const Written written = into_a_file(c.pieces);
    EXPECT_TRUE(written.flushed);
    EXPECT_EQ(written.bytes.size(), whole.size());
    // Compared as a bool, so a mismatch does not print both strings, which reach 300000 bytes in
    // the case of 3000 pieces.
    EXPECT_TRUE(written.bytes == whole);
  });
}

TEST(Sink, HoldsLessThanABlockUntilFlushed) {
  // Written as it goes: what is held back before the flush is less than a block.
  const Written w = into_a_file(std::vector<std::string>(1000, std::string(100, 'x')));
  EXPECT_GT(w.before_flush.size(), 100000u - Sink::kBlock);
  // Strictly less than the total: some bytes must still be held back, or the test would not show
  // that the flush writes the remainder.
  EXPECT_LT(w.before_flush.size(), 100000u);
  EXPECT_EQ(w.bytes.size(), 100000u);
}

TEST(Sink, AFailedWriteIsKeptAndTheRestDropped) {
  // On Linux, writes to /dev/full fail with ENOSPC, the error expected below.
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  Sink sink(full);
  sink.put(std::string(Sink::kBlock * 2, 'x'));  // a write of its own, which fails
  sink.put("more");
  EXPECT_FALSE(sink.flush());
  EXPECT_EQ(sink.error(), ENOSPC);
  EXPECT_FALSE(sink.flush()) << "a failure stays";
  ::close(full);
}

}  // namespace
}  // namespace velk
