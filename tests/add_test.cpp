// `velk add`: one round recorded as an import of one row would record it.
#include "commands/add.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "support/cases.h"
#include "support/program.h"
#include "support/text.h"

namespace velk {
namespace {

using test::for_each_case;
using test::TempDir;

// The last two fields of a round are its holes and its playing conditions, and {} leaves one out.
// With the holes left out the eighteen-hole limits apply, which is why 17 is refused there while
// nine holes take any score from 9. Text on standard error does not always mean refusal: 61
// against 72.0 on a slope of 113 gives (61 - 72.0) * 113 / 113 = -11.00, which is warned about and
// still recorded with status 0.
TEST(Add, OneRoundAsAnImportOfOneRowWould) {
  struct Case {
    const char* what;
    AddedRound round;
    int status;
    const char* err;
  } cases[] = {
      {"an eighteen-hole round", {"2024-06-20", "88", "71.3", "128", {}, {}}, 0, ""},
      {"a nine-hole round", {"2024-06-20", "44", "35.5", "120", "9", {}}, 0, ""},
      {"the playing conditions", {"2024-06-20", "88", "71.3", "128", "18", "-1"}, 0, ""},
      {"a score too low",
       {"2024-06-20", "17", "71.3", "128", {}, {}},
       1,
       "velk: the score '17' is not a whole number from 18 to 32767\n"},
      {"nine holes' score",
       {"2024-06-20", "8", "35.5", "120", "9", {}},
       1,
       "velk: the score '8' is not a whole number from 9 to 32767 for nine holes\n"},
      {"nine holes' rating",
       {"2024-06-20", "44", "71.3", "120", "9", {}},
       1,
       "velk: the rating '71.3' is not from 27.0 to 45.0 with at most one decimal for nine holes\n"},
      {"holes", {"2024-06-20", "88", "71.3", "128", "12", {}}, 1, "velk: the holes '12' are not 18 or 9\n"},
      {"pcc",
       {"2024-06-20", "88", "71.3", "128", {}, "4"},
       1,
       "velk: the pcc '4' is not a whole number from -1 to 3\n"},
      {"a date",
       {"2024-02-30", "88", "71.3", "128", {}, {}},
       1,
       "velk: the date '2024-02-30' is not a date from 1970-01-01 to 2099-12-31 (YYYY-MM-DD)\n"},
      {"a date the calendar lacks, which the screens take",
       {"2023-02-29", "88", "71.3", "128", {}, {}},
       1,
       "velk: the date 2023-02-29 is no calendar date (2023 has no 29 February)\n"},
      {"the 29th of February of a leap year", {"2024-02-29", "88", "71.3", "128", {}, {}}, 0, ""},
      {"leading zeros", {"2024-06-20", "088", "071.3", "0128", "018", "00"}, 0, ""},
      {"a differential below -10.0",
       {"2024-06-20", "61", "72.0", "113", {}, {}},
       0,
       "velk: the differential -11.00 is below -10.0: is it a nine-hole score entered against an eighteen-hole "
       "rating?\n"},
  };
  for_each_case(cases, [&](const Case& c) {
    // A new folder for each case: several cases share a date and figures, and "088", "071.3" and
    // "0128" are the numbers of the first case again, so rounds left by an earlier case could
    // upset the count of "0 already recorded". The check for an empty folder needs it as well.
    TempDir dir;
    Outcome o = add_round(dir.path(), c.round);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
    if (c.status == 0) {
      // The holes are compared as the text the case gives, so a nine-hole case spelled any other
      // way, such as "09", would need this condition widened.
      EXPECT_EQ(o.out, "1 round imported, 0 already recorded" +
                           std::string(c.round.holes == std::optional<std::string>("9")
                                           ? ", 1 nine-hole round in the archive only"
                                           : "") +
                           "\n");
    } else {
      // A refusal must come before anything is written: not even an empty history may be left
      // behind.
      EXPECT_TRUE(test::names_in(dir.path()).empty()) << "nothing stored";
    }
  });
}

// The day is passed in, so the results do not hang on the clock. Today itself is accepted, and the
// day after is the first one refused, across a year's end too. The two dates of 29 February part
// the two refusals: in 2023 the day does not exist, though it would not lie after 1 March, while
// in 2024 it is a real day that is refused only because today is the 28th.
TEST(Add, ADateAfterTodayIsRefused) {
  using namespace std::chrono;
  struct Case {
    const char* date;
    year_month_day today;
    const char* err;  // "": recorded
  } cases[] = {
      {"2024-06-20", 2024y / June / 20, ""},
      {"2024-06-21", 2024y / June / 20, "velk: the date 2024-06-21 is after today, 2024-06-20\n"},
      {"2025-01-01", 2024y / December / 31, "velk: the date 2025-01-01 is after today, 2024-12-31\n"},
      {"2023-02-28", 2023y / February / 28, ""},
      {"2023-02-29", 2023y / March / 1, "velk: the date 2023-02-29 is no calendar date (2023 has no 29 February)\n"},
      {"2024-02-29", 2024y / February / 28, "velk: the date 2024-02-29 is after today, 2024-02-28\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    TempDir dir;
    Outcome o = add_round(dir.path(), {c.date, "88", "71.3", "128", {}, {}}, c.today);
    EXPECT_EQ(o.err, c.err);
    // An empty `err` starts with its closing NUL, so `*c.err` is false for it. In this table each
    // message goes with a refusal; a case that only warns would not fit.
    EXPECT_EQ(o.status, *c.err ? 1 : 0);
    if (*c.err) {
      EXPECT_TRUE(test::names_in(dir.path()).empty()) << "nothing stored";
    }
  }
}

// These faults are found before a round's values are judged, and they end with status 2, where a
// round that add_round refuses ends with 1.
TEST(Add, TheCommandLineAsksForEveryArgumentAndKnowsItsOptions) {
  struct Case {
    std::vector<std::string_view> args;
    const char* err;  // "": taken
  } cases[] = {
      {{"add", "2024-06-20", "88", "71.3", "128"}, ""},
      {{"add", "2024-06-20", "44", "35.5", "120", "--holes=9", "--pcc", "2"}, ""},
      {{"add", "2024-06-20", "88", "71.3"}, "velk: add needs DATE SCORE RATING SLOPE\n"},
      {{"add", "2024-06-20", "88", "71.3", "128", "x"}, "velk: unexpected argument 'x'\n"},
      {{"add", "2024-06-20", "88", "71.3", "128", "--slope=1"}, "velk: unrecognized option '--slope=1'\n"},
      {{"add", "2024-06-20", "88", "71.3", "128", "--holes"}, "velk: option '--holes' requires an argument\n"},
  };
  for (const Case& c : cases) {
    Start s = decide_start(c.args, false, false);
    if (!*c.err) {
      // The command's name is read only once the action says there is a command. Otherwise the
      // empty string fails the comparison, and the parser's own message is printed with it.
      EXPECT_EQ(s.action == Action::kCommand ? s.command->name : "", "add") << s.err;
      continue;
    }
    EXPECT_EQ(s.status, 2);
    // Each case holds only the first line of the message; the hint that follows is the same for
    // all of them.
    EXPECT_EQ(s.err, std::string(c.err) + "Try 'velk add --help' for more information.\n");
  }
  // An option's value may follow an equals sign or stand as the next argument. Either way it must
  // not turn up among the operands, which keep their order.
  Start s = decide_start({"add", "2024-06-20", "44", "35.5", "120", "--holes=9", "--pcc", "2"}, false, false);
  EXPECT_EQ(s.operands, (std::vector<std::string>{"2024-06-20", "44", "35.5", "120"}));
  EXPECT_EQ(s.value("holes"), "9");
  EXPECT_EQ(s.value("pcc"), "2");
}

// A dash before a digit starts a value, both in an operand's place and after an option that takes
// one. The cases put --pcc before and after the operands, and joined to its value, since each
// could go wrong by itself.
TEST(Add, ANegativeNumberIsAValueNotAnOption) {
  struct Case {
    std::vector<std::string_view> args;
    std::vector<std::string> operands;
    std::optional<std::string> pcc;
  } cases[] = {
      {{"add", "2024-01-01", "-5", "72.0", "113"}, {"2024-01-01", "-5", "72.0", "113"}, {}},
      {{"add", "2024-01-01", "88", "-72.0", "-113", "--pcc", "-1"}, {"2024-01-01", "88", "-72.0", "-113"}, "-1"},
      {{"add", "--pcc", "-1", "2024-01-01", "88", "72.0", "113"}, {"2024-01-01", "88", "72.0", "113"}, "-1"},
      {{"add", "2024-01-01", "88", "72.0", "113", "--pcc=-1"}, {"2024-01-01", "88", "72.0", "113"}, "-1"},
      {{"add", "-C", "-5", "2024-01-01", "88", "72.0", "113"}, {"2024-01-01", "88", "72.0", "113"}, {}},
  };
  for (const Case& c : cases) {
    Start s = decide_start(c.args, false, false);
    EXPECT_EQ(s.action == Action::kCommand ? s.command->name : "", "add") << s.err;
    EXPECT_EQ(s.operands, c.operands);
    // Where no --pcc was given the value is an empty optional, which differs from an empty string.
    EXPECT_EQ(s.value("pcc"), c.pcc);
  }
  // The -5 belongs to -C here: it becomes the folder, and the operands checked in the table above
  // do not hold it.
  EXPECT_EQ(decide_start({"add", "-C", "-5", "2024-01-01", "88", "72.0", "113"}, false, false).dir, "-5");
  // The score is then judged as any other, and a dash before a letter is still an option.
  TempDir dir;
  // The number reads well, and it is the lower limit of 18 that turns it away, with the same words
  // as for 17.
  EXPECT_EQ(add_round(dir.path(), {"2024-01-01", "-5", "72.0", "113", {}, {}}).err,
            "velk: the score '-5' is not a whole number from 18 to 32767\n");
  Start x = decide_start({"add", "2024-01-01", "-x", "72.0", "113"}, false, false);
  EXPECT_EQ(x.err, "velk: invalid option -- 'x'\nTry 'velk add --help' for more information.\n");
}

}  // namespace
}  // namespace velk
