/*
 * Runs parse_csv over small texts and compares the outcome with tables. Accepted texts must give
 * the exact fields and starting line of each record; malformed ones must give an error with its
 * line and wording.
 */
#include "base/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk {
namespace {

using Fields = std::vector<std::string>;

TEST(Csv, RecordsAndFields) {
  struct Case {
    std::string text;
    std::vector<std::pair<int, Fields>> records;  // line, fields
  };
  const Case cases[] = {
      {"a,b\r\n1,2\r\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"a,b\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"a,b\n\n\r\n1,2\n\n", {{1, {"a", "b"}}, {4, {"1", "2"}}}},
      {"\"a\",\"b,c\"\n", {{1, {"a", "b,c"}}}},
      {"\"say \"\"hi\"\"\",x\n", {{1, {"say \"hi\"", "x"}}}},
      {"\"two\nlines\",x\r\nnext,y\n", {{1, {"two\nlines", "x"}}, {3, {"next", "y"}}}},
      {"\"\",\n", {{1, {"", ""}}}},
      {"a,,b,\n", {{1, {"a", "", "b", ""}}}},
      {" a , b \n", {{1, {" a ", " b "}}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<CsvRecord> out;
    auto e = parse_csv(c.text, out);
    ASSERT_FALSE(e) << c.text << ": " << e->what;
    // Stops here on a mismatch, because the loop indexes both lists by k.
    ASSERT_EQ(out.size(), c.records.size()) << c.text;
    for (std::size_t k = 0; k < out.size(); ++k) {
      EXPECT_EQ(out[k].line, c.records[k].first) << c.text;
      EXPECT_EQ(out[k].fields, c.records[k].second) << c.text;
    }
  }
}

TEST(Csv, WhatIsNotCsv) {
  struct Case {
    std::string text;
    int line;
    std::string what;
  };
  const Case cases[] = {
      {"a,b\n\"open,1\n2,3\n", 2, "a quoted field is not closed"},
      {"a,b\n1,2\n\"x\"y,3\n", 3, "characters after the closing quote of a field"},
      {"a,b\n1,2\n3,4\"\n", 3, "a double quote inside a field that does not begin with one"},
      {"a,b\r1,2\n", 1, "a carriage return without a line feed"},
      {"a,b\n\"x\ny\"z\n", 3, "characters after the closing quote of a field"},
  };
  for (const Case& c : cases) {
    std::vector<CsvRecord> out;
    auto e = parse_csv(c.text, out);
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->line, c.line) << c.text;
    EXPECT_EQ(e->what, c.what) << c.text;
  }
}

}  // namespace
}  // namespace velk
