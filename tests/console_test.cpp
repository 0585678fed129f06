#include <gtest/gtest.h>

#include "console/console.h"
#include "console/keys.h"
#include "platform/headless.h"

namespace velk {
namespace {

TEST(Smoke, Builds) {
  HeadlessBackend b(key_bytes("<F1>"));
  Console c(b);
  EXPECT_EQ(c.get_key(), kF1);
}

}  // namespace
}  // namespace velk
