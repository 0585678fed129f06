#include "entry/round_entry.h"

#include <string>

#include "console/frame.h"
#include "model/fields.h"

namespace velk {
namespace {

const std::string kFooter = typed_field_footer();
constexpr const char* kPrompt = "   AND PRESS ENTER:              >>>>>";

void draw_date_panel(Console& c, bool changing_round) {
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

void lower_panel(Console& c, int row, std::string_view key_in) {
  c.move_cursor(row, 0);
  c.write(separator());
  c.write(content_row(key_in));
  c.write(content_row(kPrompt));
  c.write(separator());
  c.write(kFooter);
}

void draw_score_panel(Console& c, bool changing_round) {
  lower_panel(c, changing_round ? 11 : 4, "   KEY IN: Your Adjusted Score");
}
void draw_rating_panel(Console& c, bool changing_round) {
  lower_panel(c, changing_round ? 14 : 7, "   KEY IN: The Course Rating, or U=Use Last Rating Entered");
}
void draw_slope_panel(Console& c, bool changing_round) {
  lower_panel(c, changing_round ? 17 : 10, "   KEY IN: The Course Slope, or U=Use Last Slope Entered,");
}

}  // namespace

Exit enter_round(Console& c, Round& round, bool changing_round, const Round& newest, bool clear_first) {
  // Every field's message stands on the row of the next panel's input, three rows down.
  const int down = changing_round ? 7 : 0;
  auto at = [down](int row) { return row + down; };
  auto message = [&](int row, std::string text) { return Message{at(row) + 3, 5, std::move(text)}; };

  struct Step {
    void (*panel)(Console&, bool);
    Field field;
  };
  const Step steps[] = {
      {draw_date_panel,
       {.row = at(3), .col = 39, .width = 8, .escapes = "MGQ",
        .parse =
            [&](const std::string& word) {
              auto d = parse_date(word);
              if (d) round.date.month = d->month, round.date.day = d->day, round.date.year = d->year;
              return d.has_value();
            },
        .message = [&](const std::string& word) { return message(3, "     DATE " + word + " IS INVALID, PLEASE TRY AGAIN."); },
        .refused = [&] { round.date.month = round.date.day = round.date.year = 0; }}},
      {draw_score_panel,
       {.row = at(6), .col = 39, .width = 3, .escapes = "MGQ",
        .parse =
            [&](const std::string& word) {
              auto v = parse_score(word);
              if (v) round.score = *v;
              return v.has_value();
            },
        .message =
            [&](const std::string& word) { return message(6, "     ADJUSTED SCORE " + word + " IS INVALID, PLEASE TRY AGAIN"); }}},
      {draw_rating_panel,
       {.row = at(9), .col = 39, .width = 4, .escapes = "GMUQ",
        .parse =
            [&](const std::string& word) {
              auto v = parse_rating(word);
              if (v) round.rating = *v;
              return v.has_value();
            },
        .use_last = [&] { return rating_in_range(round.rating); },
        .message =
            [&](const std::string& word) {
              return message(9, "     COURSE RATING " + word + " IS INVALID, COURSE RATINGS VARY BETWEEN 60 AND 90.");
            },
        .refused = [&] { round.rating = newest.rating; }}},
      {draw_slope_panel,
       {.row = at(12), .col = 39, .width = 3, .escapes = "GMQU",
        .parse =
            [&](const std::string& word) {
              auto v = parse_slope(word);
              if (v) round.slope = *v;
              return v.has_value();
            },
        .use_last = [&] { return slope_in_range(round.slope); },
        .message =
            [&](const std::string& word) {
              return message(12, "    COURSE SLOPE " + word + " IS INVALID, SLOPES VARY BETWEEN 55 AND 155.");
            },
        .refused = [&] { round.slope = newest.slope; }}},
  };

  if (clear_first) c.clear();
  round.date.month = round.date.day = round.date.year = 0;
  for (const Step& s : steps) {
    s.panel(c, changing_round);
    if (Exit e = read_field(c, s.field); e != Exit::kDone) return e;
  }
  return Exit::kDone;
}

}  // namespace velk
