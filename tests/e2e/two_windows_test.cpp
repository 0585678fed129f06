// Two VELK in one folder, as two terminal windows: a round one of them stored is never dropped
// by the other, and neither's save is refused for the other's.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/text.h"
#include "support/tty_keys.h"
#include "support/vterm_session.h"

namespace velk {
namespace {

using test::stored;
using test::type;
using test::VtermSession;

std::unique_ptr<VtermSession> window(const std::string& dir) {
  auto w = std::make_unique<VtermSession>(std::vector<std::string>{VELK_BINARY}, test::on_terminal(dir));
  EXPECT_TRUE(w->wait_for_row(7, "M  E  N  U")) << w->text();
  return w;
}

TEST(TwoWindows, TheSecondWindowsSaveKeepsTheFirstsRoundsAndListsBoth) {
  test::TempDir dir;
  test::write_file(dir.path() + "/name.fil", "Pat Golfer\n");
  auto a = window(dir.path());
  auto b = window(dir.path());  // both have read the same empty record

  type(*a, "<F2>6/15/96 85 72 113\n<F1><F2>");
  ASSERT_TRUE(a->wait_for_row(2, "JUN-15-1996")) << a->text();
  EXPECT_EQ(test::read_file(dir.path() + "/scores"), stored({"1996  6 15 85  72.0  113 13.00"}));

  // B read the record before A stored: its save is made on the files as A left them.
  type(*b, "<F2>7/4/96 79 70.5 121\n<F1><F2>");
  ASSERT_TRUE(b->wait_for_row(3, "JUN-15-1996")) << b->text();
  EXPECT_NE(b->row(2).find("JUL-04-1996"), std::string::npos) << b->text();
  EXPECT_EQ(test::read_file(dir.path() + "/scores"),
            stored({"1996  7  4 79  70.5  121  7.94", "1996  6 15 85  72.0  113 13.00"}));
  // The archive took each window's round once, in the order they were stored.
  EXPECT_EQ(test::read_file(dir.path() + "/archive.csv"),
            "date,holes,score,rating,slope,pcc\r\n1996-06-15,18,85,72.0,113,0\r\n1996-07-04,18,79,70.5,121,0\r\n");

  for (auto* w : {a.get(), b.get()}) {
    type(*w, "<AltQ>");
    auto exit = w->wait_exit();
    ASSERT_TRUE(exit.has_value()) << w->text();
    EXPECT_TRUE(exit->exited && exit->code == 0) << test::describe(*exit);
  }
  for (const std::string& name : test::names_in(dir.path()))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left behind";
}

}  // namespace
}  // namespace velk
