/*
 * Pins handicap_differential to exact floats: score minus rating, times 113, over slope, so (92 -
 * 71.3) * 113 / 128 gives 18.2742.
 */
#include "model/round.h"

#include <gtest/gtest.h>

namespace velk {
namespace {

TEST(Differential, ExtendedPrecisionRoundedOnceToFloat) {
  struct Case {
    const char* rule;
    int16_t net;
    float rating;
    int16_t slope;
    float hdiff;  // exactly
  } cases[] = {
      {"the product before the division", 92, 71.3f, 128, 18.2742157f},
      {"a score under the rating is negative", 70, 72.0f, 113, -2.0f},
      {"not single precision, which gives -1.43818331", 60, 60.7f, 55, -1.43818343f},
      {"six characters and more are held whole", 18, 90.0f, 55, -147.927277f},
  };
  // Exact equality matters: a tolerance would let the third case pass with its single-precision
  // value.
  for (const Case& c : cases) EXPECT_EQ(handicap_differential(c.net, c.rating, c.slope), c.hdiff) << c.rule;
}

}  // namespace
}  // namespace velk
