#pragma once

#include <gtest/gtest.h>

#include <source_location>

namespace velk::test {

// Runs `check` on each case of a table, under a trace of the case's `what`: a failure names the
// case it came from, and the table's line in the test.
template <typename Cases, typename Check>
void for_each_case(const Cases& cases, const Check& check,
                   std::source_location where = std::source_location::current()) {
  for (const auto& c : cases) {
    ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), c.what);
    check(c);
  }
}

}  // namespace velk::test
