// The terminal's answers to the program's questions arrive among the keys and are not keys.

#include <gtest/gtest.h>

#include <string>

#include "platform/key_decoder.h"

namespace velk {
namespace {

std::string drain(KeyDecoder& d) {
  std::string out;
  while (auto b = d.next()) out += static_cast<char>(*b);
  return out;
}

TEST(KeyReports, AModeReportIsKeptAndGivesNoKey) {
  struct Case {
    const char* bytes;
    int mode, value;
  };
  const Case cases[] = {{"\033[?1036;2$y", 1036, 2}, {"\033[?1036;1$y", 1036, 1}, {"\033[?25;0$y", 25, 0}};
  for (const Case& c : cases) {
    KeyDecoder d;
    auto t = KeyDecoder::Clock::now();
    d.feed(std::string("a") + c.bytes + "b", t);
    EXPECT_EQ(drain(d), "ab") << c.bytes;
    auto r = d.mode_report();
    ASSERT_TRUE(r.has_value()) << c.bytes;
    EXPECT_EQ(r->mode, c.mode);
    EXPECT_EQ(r->value, c.value);
    EXPECT_FALSE(d.mode_report().has_value());
  }
}

TEST(KeyReports, RxvtShiftedKeysStillEndInADollar) {
  KeyDecoder d;
  auto t = KeyDecoder::Clock::now();
  d.feed("\033[17$y", t);  // Shift-F6 on rxvt-unicode, then a y typed
  std::string got = drain(d);
  EXPECT_EQ(got, std::string("\0\x40y", 3));
  EXPECT_FALSE(d.mode_report().has_value());
}

}  // namespace
}  // namespace velk
