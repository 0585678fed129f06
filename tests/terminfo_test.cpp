// A terminal type's terminfo entry: whether the database has one, and whether it can draw.
#include "platform/terminfo.h"

#include <gtest/gtest.h>

#include <optional>

namespace velk {
namespace {

TEST(Terminfo, SaysWhetherATypeIsUnknownOrCannotDraw) {
  struct Case {
    const char* name;
    std::optional<Terminfo::Missing> why;  // nothing: loaded
  } cases[] = {
      {"xterm", std::nullopt},
      {"dumb", std::nullopt},                       // loaded; it has no cursor addressing, which the set-up refuses
      {"unknown", Terminfo::Missing::kCannotDraw},  // generic
      {"lpr", Terminfo::Missing::kCannotDraw},      // hardcopy
      {"tty33", Terminfo::Missing::kCannotDraw},
      {"la120", Terminfo::Missing::kCannotDraw},
      {"decwriter", Terminfo::Missing::kCannotDraw},
      {"dumb-emacs-ansi", Terminfo::Missing::kCannotDraw},
      {"velk-no-such-terminal", Terminfo::Missing::kUnknown},
      {"", Terminfo::Missing::kUnknown},
      {"../x/xterm", Terminfo::Missing::kUnknown},
  };
  for (const Case& c : cases) {
    Terminfo::Missing why = Terminfo::Missing::kUnknown;
    if (!c.why) why = Terminfo::Missing::kCannotDraw;
    std::optional<Terminfo> t = Terminfo::load(c.name, -1, &why);
    EXPECT_EQ(t.has_value(), !c.why) << c.name;
    if (c.why) {
      EXPECT_EQ(why, *c.why) << c.name;
    }
  }
  // Whatever came before: a type known to the library is told from an unknown one again.
  std::optional<Terminfo> xterm = Terminfo::load("xterm", -1);
  Terminfo::Missing why = Terminfo::Missing::kCannotDraw;
  EXPECT_FALSE(Terminfo::load("velk-no-such-terminal", -1, &why).has_value());
  EXPECT_EQ(why, Terminfo::Missing::kUnknown);
  EXPECT_FALSE(Terminfo::load("unknown", -1, &why).has_value());
  EXPECT_EQ(why, Terminfo::Missing::kCannotDraw);
  ASSERT_TRUE(xterm.has_value());
  EXPECT_TRUE(xterm->str("cup").has_value());
}

TEST(Terminfo, ATypeTheDatabaseDoesNotHaveIsNoEntry) {
  for (const char* name : {"velk-no-such-terminal", "", ".", "..", "../x/xterm", "/etc/passwd"})
    EXPECT_FALSE(Terminfo::load(name, -1).has_value()) << name;
  std::optional<Terminfo> xterm = Terminfo::load("xterm", -1);
  ASSERT_TRUE(xterm.has_value());
  EXPECT_TRUE(xterm->str("cup").has_value());
  EXPECT_FALSE(xterm->str("no-such-capability").has_value());
}

}  // namespace
}  // namespace velk
