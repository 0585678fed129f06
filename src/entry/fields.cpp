/*
 * Takes a round's date, score, rating and slope in that order, drawing a panel for each and then
 * reading a field on its prompt row. `enter_round` binds the four fields to the caller's `Round`,
 * so their `parse` callbacks store an accepted word directly. Each later panel starts on the
 * separator of the one before, so the drawing order matters. The first result other than kDone
 * ends the sequence.
 */
#include "entry/fields.h"

#include <string>

#include "console/frame.h"
#include "model/fields.h"

namespace velk {
namespace {

const std::string kFooter =
    bottom_border(18, {"  G", " - GOLFING TERMS, ", " M", " - MENU, ", " Q", " - QUIT "}, 18);
constexpr const char* kPrompt = "   AND PRESS ENTER:              >>>>>";

// In a change, the 80 blanks on row 6 also carry the cursor to row 7, where the border goes.
// Otherwise the panel starts at the cursor, which must be on row 0 for the prompt to meet the
// field on row 3.
void keydate(Console& c, int16_t changing_round) {
  if (changing_round) {
    c.move_cursor(6, 0);
    c.write(std::string(80, ' '));
  }
  c.write(top_border(29, " Scoring Information ", 28));
  c.write(content_row("   PLEASE ENTER THE FOLLOWING INFORMATION ABOUT YOUR ROUND"));
  c.write(content_row("   KEY IN: Date of Round in the Form \"MM/DD/YY\""));
  c.write(content_row(kPrompt));
  c.write(separator());
  c.write(kFooter);
}

// `row` is two above the prompt: the score panel at 4 asks on row 6, and at 11 on row 13.
void lower_panel(Console& c, int row, std::string_view key_in) {
  c.move_cursor(row, 0);
  c.write(separator());
  c.write(content_row(key_in));
  c.write(content_row(kPrompt));
  c.write(separator());
  c.write(kFooter);
}

void keynet(Console& c, int16_t changing_round) { lower_panel(c, changing_round ? 11 : 4, "   KEY IN: Your Adjusted Score"); }
void keyrat(Console& c, int16_t changing_round) {
  lower_panel(c, changing_round ? 14 : 7, "   KEY IN: The Course Rating, or U=Use Last Rating Entered");
}
void keyslo(Console& c, int16_t changing_round) {
  lower_panel(c, changing_round ? 17 : 10, "   KEY IN: The Course Slope, or U=Use Last Slope Entered,");
}

}  // namespace

Exit enter_round(Console& c, Round& r, int16_t changing_round, const Round& newest, bool full) {
  // Every field's message stands on the row of the next panel's input, three rows down.
  const int down = changing_round ? 7 : 0;
  // These rows must agree with the panel functions: the rating's 9 becomes 16 in a change, two
  // below the 14 in `keyrat`.
  auto at = [down](int row) { return row + down; };
  auto message = [&](int row, std::string text) { return Message{at(row) + 3, 5, std::move(text)}; };

  struct Step {
    void (*panel)(Console&, int16_t);
    Field field;
  };
  const Step steps[] = {
      {keydate,
       {.row = at(3), .col = 39, .width = 8, .escapes = "MGQ",
        .parse =
            [&](const std::string& w) {
              // The comma operators keep all three assignments under the `if`, so a failed parse
              // stores no part of a date.
              auto d = parse_date(w);
              if (d) r.month = d->month, r.day = d->day, r.year = d->year;
              return d.has_value();
            },
        .message = [&](const std::string& w) { return message(3, "     DATE " + w + " IS INVALID, PLEASE TRY AGAIN."); },
        .refused = [&] { r.month = r.day = r.year = 0; }}},
      {keynet,
       {.row = at(6), .col = 39, .width = 3, .escapes = "MGQ",
        .parse =
            [&](const std::string& w) {
              auto v = parse_score(w);
              if (v) r.score = *v;
              return v.has_value();
            },
        .message =
            [&](const std::string& w) { return message(6, "     ADJUSTED SCORE " + w + " IS INVALID, PLEASE TRY AGAIN"); }}},
      {keyrat,
       {.row = at(9), .col = 39, .width = 4, .escapes = "GMUQ",
        .parse =
            [&](const std::string& w) {
              // `r.rating` is both the result and the value `use_last` tests, so it has to keep
              // the incoming rating until a new one parses.
              auto v = parse_rating(w);
              if (v) r.rating = *v;
              return v.has_value();
            },
        .use_last = [&] { return rating_in_range(r.rating); },
        .message =
            [&](const std::string& w) {
              return message(9, "     COURSE RATING " + w + " IS INVALID, COURSE RATINGS VARY BETWEEN 60 AND 90.");
            },
        .refused = [&] { r.rating = newest.rating; }}},
      {keyslo,
       {.row = at(12), .col = 39, .width = 3, .escapes = "GMQU",
        .parse =
            [&](const std::string& w) {
              auto v = parse_slope(w);
              if (v) r.slope = *v;
              return v.has_value();
            },
        .use_last = [&] { return slope_in_range(r.slope); },
        .message =
            [&](const std::string& w) {
              return message(12, "    COURSE SLOPE " + w + " IS INVALID, SLOPES VARY BETWEEN 55 AND 155.");
            },
        .refused = [&] { r.slope = newest.slope; }}},
  };

  if (full) c.clear();
  // Rating and slope are left alone here because U reuses them.
  r.month = r.day = r.year = 0;
  for (const Step& s : steps) {
    s.panel(c, changing_round);
    if (Exit e = read_field(c, s.field); e != Exit::kDone) return e;
  }
  return Exit::kDone;
}

}  // namespace velk
