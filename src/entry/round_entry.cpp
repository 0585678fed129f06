/*
 * Runs the entry of a round as four steps, each pairing a panel-drawing function with a `Field`
 * made by its own builder. The builders bind their callbacks to the caller's `Round`, so accepted
 * words land there directly, and `Rows` shifts all positions together while a round is being
 * changed. Panels overlap their predecessors and must be drawn from date to slope. An exit other
 * than kDone stops the steps and is handed back as it is.
 */
#include "entry/round_entry.h"

#include <string>

#include "console/frame.h"
#include "model/fields.h"

namespace velk {
namespace {

const std::string kFooter = typed_field_footer();
constexpr const char* kPrompt = "   AND PRESS ENTER:              >>>>>";

// During a change, row 6 holds the legend that `draw_round_to_change` wrote, which no longer
// applies. Blanking its 80 cells also brings the cursor to row 7 for the border. When no round is
// being changed, the cursor has to be on row 0 already, or the prompt misses the field's row 3.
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

// Starts on the previous panel's separator and writes over its footer, so the stack grows by three
// rows a step. The prompt is two rows below `row`: the slope panel at 10 asks on row 12, and at 17
// on row 19.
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

// Where a field and its message stand: seven rows lower while a round is changed. Every field's
// message stands on the row of the next panel's input, three rows down.
struct Rows {
  // Either 0 or 7. With 7, the rating field at 9 moves to row 16 and its message to row 19, the
  // row where the slope is asked next.
  int down;
  int at(int row) const { return row + down; }
  Message message(int row, std::string text) const { return Message{at(row) + 3, 5, std::move(text)}; }
};

// The callbacks hold `round` by reference, so it must outlive the returned field; `rows` is copied
// into the message callback.
Field date_field(Round& round, const Rows& rows) {
  return {.row = rows.at(3),
          .col = 39,
          .width = 8,
          .escapes = "MGQ",
          .parse =
              [&round](const std::string& word) {
                auto d = parse_date(word);
                if (d) round.date = *d;
                return d.has_value();
              },
          .message =
              [rows](const std::string& word) {
                return rows.message(3, "     DATE " + word + " IS INVALID, PLEASE TRY AGAIN.");
              },
          .refused = [&round] { round.date = Date{}; }};
}

// There is no `use_last` or U here, and no `refused`: a bad score leaves `round.score` as it was.
Field score_field(Round& round, const Rows& rows) {
  return {.row = rows.at(6),
          .col = 39,
          .width = 3,
          .escapes = "MGQ",
          .parse =
              [&round](const std::string& word) {
                auto v = parse_score(word);
                if (v) round.score = *v;
                return v.has_value();
              },
          .message =
              [rows](const std::string& word) {
                return rows.message(6, "     ADJUSTED SCORE " + word + " IS INVALID, PLEASE TRY AGAIN");
              }};
}

// An invalid rating or slope falls back to the newest round's.
Field rating_field(Round& round, const Round& newest, const Rows& rows) {
  // `round.rating` doubles as the last rating until a new one parses. Once a refusal has put the
  // newest round's rating there, that is the value `use_last` tests.
  return {.row = rows.at(9),
          .col = 39,
          .width = 4,
          .escapes = "GMUQ",
          .parse =
              [&round](const std::string& word) {
                auto v = parse_rating(word);
                if (v) round.rating = *v;
                return v.has_value();
              },
          .use_last = [&round] { return rating_in_range(round.rating); },
          .message =
              [rows](const std::string& word) {
                return rows.message(
                    9, "     COURSE RATING " + word + " IS INVALID, COURSE RATINGS VARY BETWEEN 60 AND 90.");
              },
          .refused = [&round, &newest] { round.rating = newest.rating; }};
}

// Works like the rating field, with the slope's own range test and fallback.
Field slope_field(Round& round, const Round& newest, const Rows& rows) {
  return {.row = rows.at(12),
          .col = 39,
          .width = 3,
          .escapes = "GMQU",
          .parse =
              [&round](const std::string& word) {
                auto v = parse_slope(word);
                if (v) round.slope = *v;
                return v.has_value();
              },
          .use_last = [&round] { return slope_in_range(round.slope); },
          .message =
              [rows](const std::string& word) {
                return rows.message(12, "    COURSE SLOPE " + word + " IS INVALID, SLOPES VARY BETWEEN 55 AND 155.");
              },
          .refused = [&round, &newest] { round.slope = newest.slope; }};
}

}  // namespace

Exit enter_round(Console& c, Round& round, bool changing_round, const Round& newest, bool clear_first) {
  // The panel functions carry their own change-mode rows, so a new offset here has to be made
  // there too.
  const Rows rows{changing_round ? 7 : 0};
  struct Step {
    void (*panel)(Console&, bool);
    Field field;
  };
  const Step steps[] = {
      {draw_date_panel, date_field(round, rows)},
      {draw_score_panel, score_field(round, rows)},
      {draw_rating_panel, rating_field(round, newest, rows)},
      {draw_slope_panel, slope_field(round, newest, rows)},
  };

  if (clear_first) c.clear();
  // Score, rating and slope keep their incoming values; wiping the last two would leave U nothing
  // to reuse.
  round.date = Date{};
  for (const Step& s : steps) {
    s.panel(c, changing_round);
    // Fields accepted before an early exit stay in `round`: leaving at the rating keeps the new
    // date and score.
    if (Exit e = read_field(c, s.field); e != Exit::kDone) return e;
  }
  return Exit::kDone;
}

}  // namespace velk
