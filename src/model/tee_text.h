#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/tee.h"

namespace velk {

// The tee file as text: a CSV with a header, one line per course, tee and gender.
constexpr std::string_view kTeeHeader =
    "course,tee,gender,rating,slope,par,front_rating,front_slope,back_rating,back_slope,"
    "par_1,par_2,par_3,par_4,par_5,par_6,par_7,par_8,par_9,par_10,par_11,par_12,par_13,par_14,par_15,par_16,"
    "par_17,par_18,si_1,si_2,si_3,si_4,si_5,si_6,si_7,si_8,si_9,si_10,si_11,si_12,si_13,si_14,si_15,si_16,si_17,"
    "si_18";
constexpr std::size_t kTeeFields = 46;

// The tee a line's fields give (in the header's order), or why they give none, as a message says
// it ("the par of hole 3 '7' is not 3 to 6").
std::string tee_of(const std::vector<std::string_view>& fields, Tee& out);
// The tee's line, without its line end.
std::string tee_line(const Tee& tee);

// Two lines for the same course, tee and gender, the names matched regardless of case.
bool same_tee(const Tee& a, const Tee& b);

// A tee as the command line names it, "COURSE/TEE" (the last slash parts them), with its gender
// where the course has both.
struct TeeName {
  std::string course, tee;
  char gender = 0;  // 0: not said
};
std::optional<TeeName> tee_name_of(std::string_view text);
// The tee of `tees` a name names, or why none does ("no tee ... in the tee file", "... has a tee for
// men and one for women: say which with --gender").
std::string find_tee(const std::vector<Tee>& tees, const TeeName& name, const Tee*& found);

}  // namespace velk
