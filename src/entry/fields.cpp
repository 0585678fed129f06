#include "entry/fields.h"

#include <string>

#include "console/frame.h"
#include "console/wait.h"

namespace velk {
namespace {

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
      [&] { return rating_in_range(r.rating); },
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
      [&] { return slope_in_range(r.slope); },
      [](const std::string& w) { return "    COURSE SLOPE " + w + " IS INVALID, SLOPES VARY BETWEEN 55 AND 155."; },
      [&] { r.slope = newest.aslope; });
}

}  // namespace velk
