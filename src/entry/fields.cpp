#include "entry/fields.h"

#include <string>

#include "console/frame.h"
#include "console/wait.h"

namespace velk {
namespace {

// Large enough to fail every range, small enough never to overflow.
constexpr int32_t kSaturated = 1000000;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

int32_t add_digit(int32_t v, char d) {
  v = v * 10 + (d - '0');
  return v > kSaturated ? kSaturated : v;
}

// The first `limit` characters as one run of digits; nullopt at any other character.
std::optional<int32_t> digits(std::string_view word, std::size_t limit) {
  int32_t v = 0;
  for (std::size_t k = 0; k < word.size() && k < limit; ++k) {
    if (!is_digit(word[k])) return std::nullopt;
    v = add_digit(v, word[k]);
  }
  return v;
}

const std::string kFooter =
    bottom_border(18, {"  G", " - GOLFING TERMS, ", " M", " - MENU, ", " Q", " - QUIT "}, 18);
constexpr const char* kPrompt = "   AND PRESS ENTER:              >>>>>";

void keydate(Console& c, int16_t swc) {
  if (swc) {
    c.locate_c(6, 0);
    c.write(std::string(80, ' '));
  }
  c.write(top_border(29, " Scoring Information ", 28));
  c.write(content_row("   PLEASE ENTER THE FOLLOWING INFORMATION ABOUT YOUR ROUND"));
  c.write(content_row("   KEY IN: Date of Round in the Form \"MM/DD/YY\""));
  c.write(content_row(kPrompt));
  c.write(separator());
  c.write(kFooter);
}

void lower_panel(Console& c, int row, std::string_view key_in) {
  c.locate_c(row, 0);
  c.write(separator());
  c.write(content_row(key_in));
  c.write(content_row(kPrompt));
  c.write(separator());
  c.write(kFooter);
}

void keynet(Console& c, int16_t swc) { lower_panel(c, swc ? 11 : 4, "   KEY IN: Your Adjusted Score"); }
void keyrat(Console& c, int16_t swc) {
  lower_panel(c, swc ? 14 : 7, "   KEY IN: The Course Rating, or U=Use Last Rating Entered");
}
void keyslo(Console& c, int16_t swc) {
  lower_panel(c, swc ? 17 : 10, "   KEY IN: The Course Slope, or U=Use Last Slope Entered,");
}

}  // namespace

std::optional<Date> parse_date(std::string_view w) {
  std::size_t k = 0;
  int32_t part[2] = {0, 0};
  for (int32_t& v : part) {
    for (;; ++k) {
      if (k >= w.size()) return std::nullopt;
      if (w[k] == '/') break;
      if (!is_digit(w[k])) return std::nullopt;
      v = add_digit(v, w[k]);
    }
    ++k;
  }
  // The year is read no further than the word's eighth character.
  auto yr = digits(w.substr(k), k < 8 ? 8 - k : 0);
  if (!yr) return std::nullopt;
  int32_t mn = part[0], da = part[1], y = *yr;
  if (mn == 0 || mn > 12 || da == 0 || da > 31) return std::nullopt;
  if (da > 29 && mn == 2) return std::nullopt;
  if (da > 30 && (mn == 4 || mn == 6 || mn == 9 || mn == 11)) return std::nullopt;
  if (y > 99 && (y < 1970 || y > 2099)) return std::nullopt;
  if (y < 70) y += 2000;
  else if (y < 100) y += 1900;
  return Date{static_cast<int16_t>(mn), static_cast<int16_t>(da), static_cast<int16_t>(y)};
}

std::optional<int16_t> parse_score(std::string_view word) {
  auto v = digits(word, 5);
  // No upper limit but the field's own: a score must fit the record.
  if (!v || *v < 18 || *v > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(*v);
}

std::optional<float> parse_rating(std::string_view w) {
  if (w.size() < 2 || !is_digit(w[0]) || !is_digit(w[1])) return std::nullopt;
  double v = (w[0] - '0') * 10 + (w[1] - '0');
  if (w.size() > 2) {
    if (w[2] != '.' || w.size() < 4 || !is_digit(w[3])) return std::nullopt;
    v += (w[3] - '0') * 0.1;
  }
  float rating = static_cast<float>(v);
  if (rating < 60.0f || rating > 90.0f) return std::nullopt;
  return rating;
}

std::optional<int16_t> parse_slope(std::string_view word) {
  auto v = digits(word, 5);
  if (!v || *v < 55 || *v > 155) return std::nullopt;
  return static_cast<int16_t>(*v);
}

Exit enter_round(Console& c, Round& r, int16_t swc, const sdata& newest, bool full) {
  const int down = swc ? 7 : 0;
  if (full) c.clear();
  r.mn = r.da = r.yr = 0;
  keydate(c, swc);

  // Reads one field: kDone once `accept` takes a word (or U's value), else the letter's exit.
  auto ask = [&](int row, std::size_t area, std::string_view letters, auto accept, auto use_last, auto message,
                 auto reset) -> Exit {
    for (;;) {
      c.locate_c(row + down, 39);
      auto word = c.read_word();
      if (!word) return Exit::kQuit;
      bool ok = false;
      switch (escape_of(*word, letters)) {
        case Escape::kMenu: return Exit::kMenu;
        case Escape::kTerms: return Exit::kTerms;
        case Escape::kQuit: return Exit::kQuit;
        case Escape::kUse: ok = use_last(); break;
        case Escape::kNone: ok = accept(*word); break;
      }
      if (ok) return Exit::kDone;
      c.locate_c(row + 3 + down, 5);
      c.write(message(*word));
      reset();
      c.locate_c(row + down, 39);
      c.write(std::string(area, ' '));
    }
  };
  auto none = [] { return false; };

  Exit e = ask(
      3, 8, "MGQ",
      [&](const std::string& w) {
        auto d = parse_date(w);
        if (d) r.mn = d->mn, r.da = d->da, r.yr = d->yr;
        return d.has_value();
      },
      none, [](const std::string& w) { return "     DATE " + w + " IS INVALID, PLEASE TRY AGAIN."; },
      [&] { r.mn = r.da = r.yr = 0; });
  if (e != Exit::kDone) return e;

  keynet(c, swc);
  e = ask(
      6, 3, "MGQ",
      [&](const std::string& w) {
        auto v = parse_score(w);
        if (v) r.net = *v;
        return v.has_value();
      },
      none, [](const std::string& w) { return "     ADJUSTED SCORE " + w + " IS INVALID, PLEASE TRY AGAIN"; },
      [] {});
  if (e != Exit::kDone) return e;

  keyrat(c, swc);
  e = ask(
      9, 4, "GMUQ",
      [&](const std::string& w) {
        auto v = parse_rating(w);
        if (v) r.rating = *v;
        return v.has_value();
      },
      [&] { return r.rating >= 60.0f && r.rating <= 90.0f; },
      [](const std::string& w) {
        return "     COURSE RATING " + w + " IS INVALID, COURSE RATINGS VARY BETWEEN 60 AND 90.";
      },
      [&] { r.rating = newest.arating; });
  if (e != Exit::kDone) return e;

  keyslo(c, swc);
  return ask(
      12, 3, "GMQU",
      [&](const std::string& w) {
        auto v = parse_slope(w);
        if (v) r.slope = *v;
        return v.has_value();
      },
      [&] { return r.slope >= 55 && r.slope <= 155; },
      [](const std::string& w) { return "    COURSE SLOPE " + w + " IS INVALID, SLOPES VARY BETWEEN 55 AND 155."; },
      [&] { r.slope = newest.aslope; });
}

}  // namespace velk
