/*
 * Checks the conversions between Unicode and code page 437 in both directions.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace velk {
namespace {

TEST(Cp437, TypedCharactersAndGlyphs) {
  EXPECT_EQ(unicode_to_cp437(U'É'), 144);
  EXPECT_EQ(unicode_to_cp437(U'╗'), 187);
  EXPECT_EQ(unicode_to_cp437(U'é'), 130);
  EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(0), std::nullopt);
  // Starts at 1, because character 0 has no code, as checked above.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(b))), b) << b;
}

}  // namespace
}  // namespace velk
