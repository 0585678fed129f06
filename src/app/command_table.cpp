/*
 * Holds the table of the program's commands: each row joins a command's name, options, help text
 * and operand limits to the function that runs it, and for some rows to one that refuses a
 * request. Two functions over one Request make up a command with several forms: its refusing
 * function checks how operands and options combine, and its running function then indexes operands
 * without checking them again, so the refusal has to come first. Option values are read by name
 * through Request::value, which throws on a name it does not hold, so the names in the functions
 * must match those in the row.
 */
#include "app/command_table.h"

#include <stdexcept>

#include "base/text.h"
#include "commands/add.h"
#include "commands/chart.h"
#include "commands/club.h"
#include "commands/export.h"
#include "commands/history.h"
#include "commands/import.h"
#include "commands/report.h"
#include "commands/tees.h"
#include "model/tee.h"

namespace velk {
namespace {

// A round typed takes four operands; one from the scorecard the date and its hole scores.
std::optional<std::string> add_refused(const Request& r) {
  // The row's limits are too wide to tell the two forms apart: at least 1 operand and at most 1 +
  // kMostHoles. The exact counts are therefore settled here, and add_command relies on them when
  // it indexes the operands.
  const std::vector<std::string>& o = r.operands;
  // Whether --tee was given decides the form, here and again in add_command. Both must test the
  // same option, or a request checked as one form would run as the other.
  if (r.value("tee")) {
    // CardGiven has no place for --holes, so without this refusal the option would be dropped
    // unnoticed. --pcc and --type go with both forms and need no test.
    if (r.value("holes")) return "--holes does not go with --tee: the hole scores say how many holes were played";
    // The least is the date and one hole score: 'add --tee=Links/White 2024-06-20' leaves one
    // operand and is refused, since add_command would have an empty range of hole scores to pass
    // on. Whether the number of scores fits the tee is not judged here.
    if (o.size() < 2) return "add --tee needs DATE HOLE...";
    // Returning here keeps the scorecard form away from the count of exactly four below; a date
    // and eighteen hole scores are 19 operands and would be refused there.
    return std::nullopt;
  }
  // These three are read only on the --tee branch of add_command, so a typed round that carries
  // one is refused rather than recorded without it. An option added to the row for scorecards
  // alone belongs in this list too. Each name must be an option of the row that takes a value, or
  // value() throws.
  for (const char* with_tee : {"nine", "gender", "tees"})
    if (r.value(with_tee)) return std::string("--") + with_tee + " goes with --tee";
  // With exactly four operands, o[0] to o[3] are the date, score, rating and slope that
  // add_command passes on by position.
  if (o.size() < 4) return "add needs DATE SCORE RATING SLOPE";
  // The row admits more than four operands because hole scores need the room, so a surplus in the
  // typed form has to be caught here. o[4] is the first one too many: in 'add 2024-06-20 88 71.3
  // 128 9' it is the 9, and that is the word the message shows.
  if (o.size() > 4) return "unexpected argument '" + echoed(o[4]) + "'";
  // No message means the request is accepted, as in the other refusing functions. Only the shape
  // of the request has been looked at: the operands' text, such as the date or the slope, is still
  // unread.
  return std::nullopt;
}

// Hands the operands and options over as typed, to add_round for a typed round or to add_from_card
// for a scorecard. It needs a request that add_refused let through: the operands are indexed
// without looking at their number, and fewer than four in the typed form would read past the end
// of the vector.
Outcome add_command(const Request& r) {
  const std::vector<std::string>& o = r.operands;
  // The members are filled by position, and here pcc comes before type, the reverse of CardGiven
  // below. Both are optional strings, so exchanging them would compile and only go wrong at run
  // time. The options stay optionals, which lets an option left out be told from one that was
  // given.
  if (!r.value("tee"))
    return add_round(r.dir, {o[0], o[1], o[2], o[3], r.value("holes"), r.value("pcc"), r.value("type")});
  // The first operand is the date and the rest are the hole scores in the order typed: of 10
  // operands, o[0] is the date and the other nine are scores. Dereferencing --tee is valid only
  // because the branch above has returned when it is missing. The last two values are type, then
  // pcc.
  CardGiven card{
      o[0],          *r.value("tee"), {o.begin() + 1, o.end()}, r.value("nine"), r.value("gender"), r.value("type"),
      r.value("pcc")};
  // The tee file's path is worked out only on this branch, as the typed form has no use for a tee.
  // Without --tees an empty optional goes in, and tee_file_path settles which file is meant.
  return add_from_card(r.dir, tee_file_path(r.dir, r.value("tees")), card);
}

// Builds the report from up to two independent sources of course handicaps: a course described by
// --slope, --rating, --par and --holes, and tees read from the tee file. The first is passed on
// whether its options were given or not; the second exists only when --tee or --tees asks for it.
Outcome report_command(const Request& r) {
  // Left empty, this tells report() that no tees were asked for, which differs from tees asked for
  // without naming one.
  std::optional<ReportTees> tees;
  // Either option is enough. --tee alone uses the default file, --tees alone asks for every tee,
  // and the two together take the one tee from the named file. The test is whether the option was
  // given, so --tees without a FILE counts as well.
  if (r.value("tee") || r.value("tees")) {
    // A reference suffices here, because value() returns one into the request's own map, and the
    // request outlives this function's use of it.
    const std::optional<std::string>& file = r.value("tees");
    // FILE may be left out of --tees, so an option that was given can still hold no file name.
    // Both an option left out and an empty value become nullopt, and tee_file_path then chooses
    // the file: '--tees=club.csv' passes club.csv on, while '--tees' passes nothing. The second
    // member, the tee, stays empty when every tee is wanted; the third can be set only beside it,
    // as report_refused sees to.
    tees = ReportTees{tee_file_path(r.dir, file && !file->empty() ? file : std::nullopt), r.value("tee"),
                      r.value("gender")};
  }
  // The four course values go by position with slope before rating, unlike add's operands, where
  // RATING comes first. They are strings as typed, and nothing in this file checks their ranges or
  // which of them need each other. Comparing an empty format with kJson gives false, so a report
  // without --json is the text one.
  return report(r.dir, {r.value("slope"), r.value("rating"), r.value("par"), r.value("holes")},
                r.format == Format::kJson, tees);
}

// The list takes no operand; each action its own.
std::optional<std::string> tees_refused(const Request& r) {
  // The row allows from none to three operands, which covers the bare list and the longest action
  // but cannot say what each action needs. The checks below run from the action's name to its
  // operands and then its options, so the message names the first thing wrong in that order.
  const std::vector<std::string>& o = r.operands;
  // The first operand is the action word and still counts as an operand, so the numbers below are
  // one higher than what the user types after the action.
  const std::string action = o.empty() ? "" : o[0];
  // Having no operands is the list and passes; a first operand that is none of the three words is
  // refused. This has to come first: the steps below treat whatever they do not recognise as the
  // list or as import. A new action needs its word here, its count below and its branch in
  // tees_command.
  if (!o.empty() && action != "import" && action != "remove" && action != "card")
    return "unknown action '" + echoed(action) + "' (import, remove or card)";
  // Counts include the action word: 'import FILE' and 'card COURSE/TEE' make 2, 'remove COURSE
  // TEE' makes 3. The 0 is left for the bare list alone, since unknown words have already been
  // refused.
  const std::size_t needs = action == "import" || action == "card" ? 2 : action == "remove" ? 3 : 0;
  // 'tees remove Links' has 2 operands where 3 are needed and gets the message for remove. The
  // last message can stand for import without a test, because the list needs 0 operands and so
  // never comes in here. Passing this check is what lets tees_command read o[1], and o[2] for
  // remove.
  if (o.size() < needs)
    return action == "remove" ? "tees remove needs COURSE TEE"
           : action == "card" ? "tees card needs COURSE/TEE"
                              : "tees import needs a FILE";
  // The row's limit of three is the one remove needs, so a third operand for import or card has to
  // be refused here. With needs at 2, o[needs] is the first surplus word: for 'tees card
  // Links/White extra' it is o[2], 'extra'.
  if (!o.empty() && o.size() > needs) return "unexpected argument '" + echoed(o[needs]) + "'";
  // Both --csv and --json set the request's format, so one test covers them. tees_command passes
  // the format to list_tees alone, and with an action it would otherwise have no effect.
  if (!o.empty() && r.format) return "--csv and --json go with the list of tees alone";
  // Only remove_tee and tee_card are given the gender. The list and import would ignore it, so
  // 'tees --gender=f' is refused instead of listing the tees of both genders as though they had
  // been narrowed down.
  if (action != "remove" && action != "card" && r.value("gender")) return "--gender goes with remove and card";
  // From here on the action is known or absent, its operands are exactly as many as it needs, and
  // each option given is one that the action uses. tees_command is written on those terms.
  return std::nullopt;
}

// Catches the one pairing that report_command would accept without complaint: a gender with no
// single tee to apply it to. The gender tells apart the ratings of one named tee, whereas --tees
// alone gives them all.
std::optional<std::string> report_refused(const Request& r) {
  // 'report --tees --gender=f' is refused although a tee file is in use; 'report --tee=Links/White
  // --gender=f' passes, with --tees or without. A gender given with neither option is refused too,
  // where report_command would never have looked at it.
  if (r.value("gender") && !r.value("tee")) return "--gender goes with --tee";
  return std::nullopt;
}

// Runs the action named by the first operand, or lists the tees when there is none. It needs a
// request that tees_refused let through: it does not count operands before indexing them, and a
// word it does not know would fall through to the list.
Outcome tees_command(const Request& r) {
  const std::vector<std::string>& o = r.operands;
  // Worked out once, ahead of the branches, so that the list and each action mean the same tee
  // file for the same --tees and folder.
  const std::string path = tee_file_path(r.dir, r.value("tees"));
  // Read the same way as in tees_refused; the two must stay alike, or an action could be checked
  // under one name and run under another.
  const std::string action = o.empty() ? "" : o[0];
  // Two files are in play: path is the tee file that takes the tees in, and o[1] is the FILE they
  // come from. Both are given as text, so their order matters.
  if (action == "import") return import_tees(path, o[1]);
  // Course and tee are separate operands here, o[1] and o[2], so no slash has to be parted as it
  // is for card. An empty gender is passed on as such, leaving it to remove_tee to deal with a tee
  // rated for both.
  if (action == "remove") return remove_tee(path, o[1], o[2], r.value("gender"));
  // The one action that is also given the record's folder: the card shows course handicaps for the
  // index in effect, and that comes from the golfer's rounds, not from the tee file. Here o[1] is
  // COURSE/TEE in one piece.
  if (action == "card") return tee_card(r.dir, path, o[1], r.value("gender"));
  // Reached only without an action, the one case in which tees_refused lets a format through.
  // Neither --csv nor --json means text.
  return list_tees(path, r.format.value_or(Format::kText));
}

// A command is one row here; the command line, the help, main and the docs' check read it.
constexpr Command kCommands[] = {
    {.name = "export",
     .synopsis = "[--csv|--json]",
     .summary = "write the rounds, newest first, to standard output:\n"
                "CSV with the header date,score,rating,slope,\n"
                "differential (the default), or a JSON array\n",
     .options = {{.name = "csv",
                  .help = "CSV by RFC 4180, lines ending in CR LF (the default):\n"
                          "the header date,score,rating,slope,differential, then\n"
                          "a row a round, such as 2024-06-20,88,71.3,128,14.74\n",
                  .format = Format::kCsv},
                 {.name = "json",
                  .help = "a JSON array of objects with the same keys; the numbers\n"
                          "as numbers, the date as a string\n",
                  .format = Format::kJson}},
     .about = "Write the rounds of \"scores\", newest first, to standard output. Nothing is\n"
              "written anywhere else, and a missing \"scores\" is not made.\n",
     .details = "The date is written YYYY-MM-DD, the rating with one decimal and the\n"
                "differential with two, as \"scores\" holds them. A date that is no calendar\n"
                "date (29 February in a year without one, which the date field takes) is\n"
                "written as recorded, so that an import gives it back, and named in a warning\n"
                "on standard error.\n"
                "\n"
                "Exit status: 0 when every round was written, a warning or not; 1 when\n"
                "\"scores\" cannot be read, when lines of it do not read as rounds (each is named\n"
                "on standard error; the rest are written), or when the output cannot be\n"
                "written; 2 for a wrong argument.\n",
     .run = [](const Request& r, Sink&) { return export_rounds(r.dir, r.format.value_or(Format::kCsv)); }},

    {.name = "import",
     .synopsis = "FILE",
     .summary = "record the rounds of a CSV file with that header\n"
                "(- reads standard input): all of them or, at the\n"
                "first bad row, none; rounds already recorded are\n"
                "skipped\n",
     .options = {{.name = "tees",
                  .value = "FILE",
                  .help = "the tee file that rows with hole scores are posted from\n"
                          "(else $VELK_TEES, else tees.csv in the record's folder)\n"}},
     .least_operands = 1,
     .most_operands = 1,
     .operands_needed = "a FILE to read (- for standard input)",
     .about = "Record the rounds of a CSV file (- reads standard input) in the archive of\n"
              "every round and, the eighteen-hole ones, in the twenty of \"scores\".\n",
     .details = "The first line names the columns date, score, rating and slope, in any order\n"
                "and any case, blanks around them ignored; holes, pcc and differential columns\n"
                "may be there too, and other columns are ignored (they are named on standard\n"
                "error). Fields may be quoted as RFC 4180 allows, and lines end in LF or CR\n"
                "LF. Each row must pass these rules:\n"
                "  date    YYYY-MM-DD, {dates}, the 29th of February in any\n"
                "          year\n"
                "  holes   {holes} (18 when there is no such column, or the field is empty)\n"
                "  score   a whole number from {score}; for nine holes, from {least_nine_hole_score}\n"
                "  rating  {rating} with at most one decimal; for nine holes, {nine_hole_rating}\n"
                "  slope   a whole number from {slope}\n"
                "  pcc     the playing conditions, a whole number from {pcc} (0 without)\n"
                "Leading zeros are read alike in every field (088 is 88, 03 is 3). A date that\n"
                "is no calendar date (29 February of a year without one) or after today is\n"
                "recorded with a warning on standard error, placed where the screens put it.\n"
                "The import is all or nothing: at the first bad row it names FILE:LINE and what\n"
                "is wrong on standard error, and stores nothing. Without a holes column, the\n"
                "differential is computed from the row, as recording does, and a differential\n"
                "column that disagrees with it by more than half a hundredth is named in a\n"
                "warning. Beside a holes column (as 'velk history --csv' writes it), the\n"
                "differential, exceptional and index columns are the record's figures, and\n"
                "are not read.\n"
                "\n"
                "A row equal in every column to a round of the archive is skipped. Every other\n"
                "goes into the archive, in the file's order. The eighteen-hole ones are placed\n"
                "by date among the twenty too, so that \"scores\" holds the twenty newest\n"
                "eighteen-hole rounds by date: a row older than all twenty of a full record is\n"
                "in the archive only, and so is a held round that twenty newer ones push out.\n"
                "One line on standard output counts each kind.\n"
                "\n"
                "Exit status: 0 when the rounds were recorded, warnings or not; 1 when the file\n"
                "cannot be read, has a bad row or no rounds, or \"scores\" cannot be read,\n"
                "holds lines that do not read as rounds (named on standard error; the file as\n"
                "it was is kept as scores.bak) or cannot be written; 2 for a wrong argument.\n",
     .run =
         [](const Request& r, Sink&) {
           // operands[0] exists because the row asks for at least one operand. Today's date is
           // handed in rather than left for the import to find out, so one run has one date to
           // judge rows against. The tee file's path goes along on every import, whether or not a
           // row has hole scores to be posted from it.
           return import_rounds(r.dir, r.operands[0], local_today(), tee_file_path(r.dir, r.value("tees")));
         }},

    {.name = "add",
     .synopsis = "[--holes=9] [--pcc=N] [--type=T] DATE SCORE RATING SLOPE",
     .other_forms =
         {"--tee=COURSE/TEE [--nine=front|back] [--gender=G] [--pcc=N] [--type=T] [--tees=FILE] DATE HOLE..."},
     .summary = "record one round, as an import of one row would, or\n"
                "from its scorecard: a tee of the tee file and the\n"
                "score of each hole\n",
     .options = {{.name = "holes",
                  .value = "H",
                  .help = "18 (the default) or 9: a nine-hole round, which only the\n"
                          "archive holds and the WHS index counts (Rule 5.1b)\n"},
                 {.name = "pcc",
                  .value = "N",
                  .help = "the playing conditions calculation of the round's day, a\n"
                          "whole number from {pcc} (0 without it; Rule 5.6);\n"
                          "nine holes take half of it\n"},
                 {.name = "type",
                  .value = "T",
                  .help = "how the score was made (Appendix B): home, away or\n"
                          "competition; unsaid without it\n"},
                 {.name = "tee",
                  .value = "COURSE/TEE",
                  .help = "post from the scorecard: the tee of the tee file the\n"
                          "round was played from, its course and tee parted by the\n"
                          "last slash and matched regardless of case; HOLE... are\n"
                          "then the hole scores\n"},
                 {.name = "nine",
                  .value = "N",
                  .help = "with --tee: front or back, a round of nine holes of an\n"
                          "eighteen-hole course (9 hole scores)\n"},
                 {.name = "gender", .value = "G", .help = "with --tee: m or f, where the tee is rated for both\n"},
                 {.name = "tees",
                  .value = "FILE",
                  .help = "the tee file (else $VELK_TEES, else tees.csv in the\n"
                          "record's folder); only read\n"}},
     .least_operands = 1,
     .most_operands = 1 + kMostHoles,
     .operands_needed = "DATE SCORE RATING SLOPE, or --tee=COURSE/TEE DATE HOLE...",
     .about = "Record one round, as an import of one row would, with the same checks and\n"
              "messages: in the archive of every round and, an eighteen-hole round, among\n"
              "the twenty of \"scores\". With --tee, the round is posted from its scorecard:\n"
              "each hole counts at most its net double bogey, and the round is recorded\n"
              "with the sum, its adjusted gross score.\n",
     .details = "  DATE    YYYY-MM-DD, {dates}, the 29th of February in any\n"
                "          year\n"
                "  SCORE   a whole number from {score}; for nine holes, from {least_nine_hole_score}\n"
                "  RATING  {rating} with at most one decimal; for nine holes, {nine_hole_rating}\n"
                "  SLOPE   a whole number from {slope}\n"
                "  HOLE    a hole's score, a whole number from {hole_score}, or x for a hole\n"
                "          started but not holed out; 18 of them, or 9 for nine holes\n"
                "Leading zeros are read alike in every value (088 is 88), and a negative number\n"
                "is a value out of its range, not an option. A date that is no calendar date\n"
                "(29 February of a year without one, which the screens take) and a date after\n"
                "today are refused.\n"
                "\n"
                "From the scorecard, by the Rules of Handicapping:\n"
                "- The course handicap is the index in effect on DATE (the revision at the end\n"
                "  of the last day of play before it) x slope / 113 + (rating - par), to a\n"
                "  whole number with a half up (Rule 6.1); for nine holes, half the index from\n"
                "  that nine's figures (Rule 6.1b).\n"
                "- Its strokes go to the holes in the order of their stroke indexes, one each,\n"
                "  then round again; a plus handicap gives them back from the highest stroke\n"
                "  index (Appendix E).\n"
                "- The most that counts on a hole is net double bogey, par + 2 + the strokes\n"
                "  received; with no index in effect yet, par + 5 (Rule 3.1). A hole not holed\n"
                "  out counts as that most.\n"
                "The round keeps the tee's rating, slope and par as they are that day and the\n"
                "hole scores as typed: a later change of the tee file changes no round. Every\n"
                "hole must be played: the Rules' treatment of 10 to 17 holes needs expected\n"
                "scores that are not published, so such a round is refused.\n"
                "\n"
                "Exit status: 0 when the round was recorded or was there already; 1 when a\n"
                "value is out of its range, the date does not exist or is after today, the tee\n"
                "is not in the tee file, the hole scores are not one a hole played, or the\n"
                "record cannot be read or written; 2 for an unknown option or a missing\n"
                "argument.\n",
     .refused = add_refused,
     .run = [](const Request& r, Sink&) { return add_command(r); }},

    {.name = "history",
     .synopsis = "[--csv|--json]",
     .summary = "every round of the archive, newest first, with its\n"
                "WHS differential and the WHS index after its day\n",
     .options = {{.name = "csv",
                  .help = "CSV, lines ending in CR LF, with the header\n"
                          "date,holes,score,rating,slope,pcc,differential,\n"
                          "exceptional,index; a plus index as a negative number\n",
                  .format = Format::kCsv},
                 {.name = "json",
                  .help = "a JSON array of objects with the same keys, null for\n"
                          "an empty field\n",
                  .format = Format::kJson}},
     .about = "List every round of the archive, the newest date first and the rounds of one\n"
              "date in the order recorded: date, holes, score, rating, slope and pcc as\n"
              "recorded; the WHS differential the round gives (for a nine-hole round, the\n"
              "eighteen-hole differential it makes, empty while it waits for a partner); the\n"
              "reduction it caused as an exceptional score (0.0, -1.0 or -2.0); and the WHS\n"
              "index in effect at the end of its day (empty while there is none).\n",
     .details = "'velk history --csv' imported into an empty folder gives the same history.\n"
                "The listing is written as it goes. A date that is no calendar date (29\n"
                "February of a year without one) is listed as recorded, where the screens put\n"
                "it, and named on standard error.\n"
                "\n"
                "The figures follow the Rules of Handicapping, as 'velk report --help' says\n"
                "them: a nine-hole round takes half the pcc and, before a first index, pairs\n"
                "with the next by adding their differentials (Rule 5.1b); an exceptional score\n"
                "is judged on its unrounded differential (Rule 5.9); the index is rounded to a\n"
                "tenth (Rule 5.2) before the caps above the low index (Rules 5.7 and 5.8).\n"
                "\n"
                "Exit status: 0 when it was written; 1 when the archive cannot be read or\n"
                "holds lines that do not read as rounds (each is named on standard error; the\n"
                "history is of the rest), or the output cannot be written; 2 for a wrong\n"
                "argument.\n",
     .run = [](const Request& r, Sink& out) { return history(r.dir, r.format.value_or(Format::kText), out); }},

    {.name = "report",
     .synopsis = "[--slope=N [--rating=R --par=P [--holes=9]]] [--json]",
     .other_forms = {"[--tee=COURSE/TEE [--gender=G]] [--tees[=FILE]] [--json]"},
     .summary = "the rounds, the classic index beside the World\n"
                "Handicap System index and, for a course, the\n"
                "course handicaps; --json for scripts\n",
     .options = {{.name = "slope",
                  .value = "N",
                  .help = "also the course handicaps for a course of slope N, a\n"
                          "whole number from {slope}\n"},
                 {.name = "rating",
                  .value = "R",
                  .help = "with --par and --slope: the WHS course handicap for a\n"
                          "course rating R, {rating} with at most one decimal\n"},
                 {.name = "par", .value = "P", .help = "the course's par, a whole number from {par}\n"},
                 {.name = "holes",
                  .value = "9",
                  .help = "with --slope, --rating and --par: the WHS course\n"
                          "handicap for nine holes (Rule 6.1b), of a rating from\n"
                          "{nine_hole_rating} and a par from {nine_hole_par}: half the index,\n"
                          "to a tenth, in place of the index; no classic one\n"},
                 {.name = "tee",
                  .value = "COURSE/TEE",
                  .help = "also the course handicaps of that tee of the tee file,\n"
                          "for its eighteen holes and each nine it is rated for\n"},
                 {.name = "gender", .value = "G", .help = "with --tee: m or f, where the tee is rated for both\n"},
                 {.name = "tees",
                  .value = "FILE",
                  .value_optional = true,
                  .help = "also the course handicaps of every tee of the tee file\n"
                          "(FILE, else $VELK_TEES, else tees.csv in the record's\n"
                          "folder), as the table a club posts; with --tee, FILE\n"
                          "names the file and that tee alone is given\n"},
                 {.name = "json",
                  .help = "the same figures as one JSON object, for scripts\n",
                  .format = Format::kJson}},
     .about = "Write the rounds of \"scores\", marked with the indexes that use them, the\n"
              "classic index exactly as the Handicap Information screen computes it, and the\n"
              "World Handicap System (WHS) index by the Rules of Handicapping from every round\n"
              "of the archive, in 80 columns.\n",
     .details = "The JSON object holds \"name\", \"rounds\" (the rounds held in \"scores\"),\n"
                "\"classic\" and \"whs\", each with \"index\" and \"course_handicap\": numbers, a\n"
                "plus handicap as a negative number, or null where there is none. \"whs\" also\n"
                "holds \"low_index\" (a number or null), \"cap\" (\"none\", \"soft\" or \"hard\")\n"
                "and \"exceptional\" (the reductions of the exceptional scores still in the\n"
                "scoring record, added up; 0.0 where there are none). With --tee or --tees,\n"
                "\"tees\" is a list of objects with \"course\", \"tee\", \"gender\", \"holes\",\n"
                "\"nine\" (\"front\", \"back\" or null) and \"course_handicap\" (by the WHS index,\n"
                "null without one), one for each set of holes a tee is rated for.\n"
                "\n"
                "The WHS index by the Rules of Handicapping (2024), every figure exact:\n"
                "- A differential is (113 / slope) x (score - rating - pcc), to a tenth with a\n"
                "  half up (Rules 5.1a and 5.6).\n"
                "- A nine-hole round takes half the pcc. With an index in effect it adds the\n"
                "  nine holes expected of it, 0.52 x index + 1.2 (the USGA's linear formula;\n"
                "  the Rules print none), rounded once. Before a first index two nine-hole\n"
                "  rounds add their two differentials, rounded once, dated on the later\n"
                "  round's day (Rule 5.1b); the USGA's 2024 notes wait for 54 holes instead.\n"
                "- The index averages the lowest of the most recent twenty differentials as\n"
                "  the count's table says, less its adjustment, to a tenth (Rule 5.2); it is\n"
                "  revised at the end of each day of play, in effect from the next (Rules 5.3\n"
                "  and 5.4).\n"
                "- A round whose unrounded differential is 7.0 or more below the index in\n"
                "  effect takes 1.0 off each of the most recent twenty, 10.0 or more 2.0\n"
                "  (Rule 5.9).\n"
                "- Once the record holds twenty, the low index is the lowest index calculated\n"
                "  on the 365 days before the latest score held before the day's rounds, or\n"
                "  else the index in effect (Rule 5.7, Interpretations 5.7/1 and 5.7/2).\n"
                "  Above it the index's rise beyond 3.0 is halved and stops at 5.0, and the\n"
                "  capped index is rounded to a tenth again; at most 54.0 (Rule 5.8).\n"
                "- A course handicap is index x slope / 113 + rating - par, to a whole number\n"
                "  with a half up (Rule 6.1a); for nine holes, half the index to a tenth in\n"
                "  place of the index (Rule 6.1b).\n"
                "\n"
                "Exit status: 0 when the report was written; 1 when \"scores\" cannot be read or\n"
                "holds lines that do not read as rounds (each is named on standard error; the\n"
                "report is of the rest), or the output cannot be written; 2 for a wrong\n"
                "argument or a value out of its range.\n",
     .refused = report_refused,
     .run = [](const Request& r, Sink&) { return report_command(r); }},

    {.name = "chart",
     .synopsis = "[FILE.svg]",
     .summary = "draw each round's differential and both indexes over\n"
                "time as an SVG picture (without FILE.svg, or with -,\n"
                "on standard output)\n",
     .most_operands = 1,
     .about = "Draw each round's differential and both indexes over time as an SVG picture:\n"
              "the rounds the classic index uses filled, the classic index of the twenty\n"
              "slots on each of their dates, and the WHS index of the archive on each day it\n"
              "changed. FILE.svg is replaced whole; without it, or with -, the picture goes\n"
              "to standard output. The WHS index follows the Rules of Handicapping, as 'velk\n"
              "report --help' says them.\n",
     .details = "Exit status: 0 when the picture was written; 1 when there are no rounds to\n"
                "draw, \"scores\" cannot be read or holds lines that do not read as rounds\n"
                "(each is named on standard error; the picture is of the rest), or FILE.svg\n"
                "or standard output cannot be written; 2 for a wrong argument.\n",
     .run = [](const Request& r, Sink&) { return chart(r.dir, r.operands.empty() ? std::string() : r.operands[0]); }},

    {.name = "club",
     .synopsis = "[--csv|--json] DIR...",
     .summary = "a club's table: each golfer's name, rounds and\n"
                "indexes, one record folder a line\n",
     .options = {{.name = "csv",
                  .help = "CSV for scripts, lines ending in CR LF: the header\n"
                          "directory,name,rounds,classic_index,whs_index, a plus\n"
                          "index as a negative number, none as an empty field\n",
                  .format = Format::kCsv},
                 {.name = "json",
                  .help = "a JSON array of objects with the keys of\n"
                          "'velk report --json' and \"directory\"\n",
                  .format = Format::kJson}},
     .least_operands = 1,
     .most_operands = kAnyNumber,
     .operands_needed = "the DIR of at least one golfer's record",
     // Each golfer's folder is named; one record's folder would stand for none of them.
     .no_directory = "club reads the folders it is given; -C does not apply",
     .about = "A club's table: for each golfer's record folder DIR, the golfer's name, the\n"
              "number of rounds in \"scores\" and the classic and WHS indexes as the report\n"
              "writes them, sorted by name, in 80 columns (the WHS index by the Rules of\n"
              "Handicapping, as 'velk report --help' says them). Each file is read once;\n"
              "nothing is written.\n",
     .details = "DIR names are taken from the current directory; -C does not apply.\n"
                "\n"
                "Exit status: 0 when every folder was read; 1 when a folder cannot be read or\n"
                "its \"scores\" holds lines that do not read as rounds (each is named on\n"
                "standard error; the other golfers are still listed), or the output cannot be\n"
                "written; 2 for a wrong argument.\n",
     .run = [](const Request& r, Sink&) { return club(r.operands, r.format.value_or(Format::kText)); }},

    {.name = "tees",
     .synopsis = "[--csv|--json] [--tees=FILE]",
     .other_forms = {"[--tees=FILE] import FILE", "[--tees=FILE] [--gender=G] remove COURSE TEE",
                     "[--tees=FILE] [--gender=G] card COURSE/TEE"},
     .summary = "the tee file of courses' ratings, slopes, pars and\n"
                "stroke indexes: list it, import tees into it, remove\n"
                "one, or print one tee's card of strokes and the most\n"
                "that counts on each hole\n",
     .options = {{.name = "csv",
                  .help = "the tees as a tee file, the header and a line a tee,\n"
                          "lines ending in CR LF: what 'velk tees import' reads\n",
                  .format = Format::kCsv},
                 {.name = "json",
                  .help = "a JSON array of objects: course, tee, gender, holes,\n"
                          "par, rating, slope, front_rating, front_slope,\n"
                          "back_rating, back_slope (null where not rated), pars,\n"
                          "stroke_indexes\n",
                  .format = Format::kJson},
                 {.name = "gender", .value = "G", .help = "m or f, where the tee is rated for both\n"},
                 {.name = "tees",
                  .value = "FILE",
                  .help = "the tee file (else $VELK_TEES, else tees.csv in the\n"
                          "record's folder); listing it and the card only read it\n"}},
     .most_operands = 3,
     .about = "Keep the tee file that rounds posted from the scorecard are played from: one\n"
              "line per course, tee and gender. Without an action, list its tees. import\n"
              "FILE merges the tees of FILE (- reads standard input) into it: all of them or,\n"
              "at any bad line, none; a tee of the same course, tee and gender replaces the\n"
              "one held, and is named. remove COURSE TEE removes one tee. card COURSE/TEE\n"
              "prints that tee's course handicaps for the WHS index in effect today, and for\n"
              "each hole its par, stroke index, strokes received and the most that counts.\n",
     .details = "The tee file is CSV with the header\n"
                "  course,tee,gender,rating,slope,par,front_rating,front_slope,back_rating,\n"
                "  back_slope,par_1,...,par_18,si_1,...,si_18\n"
                "(one line), then one line per tee:\n"
                "  course   its name, 1 to 60 characters without a slash\n"
                "  tee      its name, 1 to 60 characters\n"
                "  gender   m or f: the ratings differ by gender\n"
                "  rating   the eighteen holes' course rating, {rating}\n"
                "  slope    their slope, a whole number from {slope}\n"
                "  par      the pars of the holes added up\n"
                "  front_rating, front_slope, back_rating, back_slope\n"
                "           each nine's own figures, a rating of {nine_hole_rating} and\n"
                "           a slope; both empty where the nine is not rated\n"
                "  par_N    hole N's par, 3 to 6\n"
                "  si_N     hole N's stroke index, each of 1 to 18 once\n"
                "A course of nine holes has par_1 to par_9 and si_1 to si_9 (each of 1 to 9\n"
                "once), its front_ figures alone, and the rest empty. Names are matched\n"
                "regardless of case; on the command line a tee is \"COURSE/TEE\", parted by the\n"
                "last slash. The file is stored as the record's files are: under the folder's\n"
                "lock, over the file only as it was read, a damaged one kept first as\n"
                "tees.csv.bak (or .bak.1, .2 ...).\n"
                "\n"
                "The card's course handicap is index x slope / 113 + (rating - par), to a whole\n"
                "number (Rule 6.1), half the index for a nine (Rule 6.1b); its strokes go to\n"
                "the holes by stroke index (Appendix E); the most that counts on a hole is par\n"
                "+ 2 + the strokes received, or par + 5 with no index in effect (Rule 3.1).\n"
                "\n"
                "Exit status: 0 when it was done; 1 when a file cannot be read or written, a\n"
                "line of the tee file does not read as a tee (each is named on standard\n"
                "error), FILE has a bad line, or the tee is not there; 2 for a wrong argument.\n",
     .refused = tees_refused,
     .run = [](const Request& r, Sink&) { return tees_command(r); }},
};

}  // namespace

// Gives the value of an option by its long name, keeping apart two cases that are easily confused:
// an option the user left out is an entry holding an empty optional, while a name with no entry is
// a mistake in the program and throws. This works only if an entry is made for each option of the
// command that takes a value, given or not. The reference points into this request, so it must not
// be kept beyond it.
const std::optional<std::string>& Request::value(std::string_view name) const {
  const auto it = values.find(name);
  // Returning an empty optional here instead would make a misspelt name look like an option never
  // given, and the command would quietly run without it. std::logic_error marks this as an error
  // of the code, not of the command line.
  if (it == values.end()) throw std::logic_error("no option '" + std::string(name) + "' takes a value here");
  // May be empty, so callers test it before they dereference it. It is the map's own entry and not
  // a copy, which is what lets report_command bind a reference to it.
  return it->second;
}

// A view of the table itself, in the order of its rows. The array lives as long as the program, so
// the span and pointers to its rows stay valid; moving a row changes the order every reader of the
// span sees.
std::span<const Command> commands() { return kCommands; }

// Finds a command's row by its whole name, case and all: 'export' is found, 'exp' and 'Export' are
// not, although long options may be shortened. The pointer is into the static table, so callers
// neither free it nor need to copy the row.
const Command* find_command(std::string_view name) {
  // The loop variable has to be a reference: its address is returned, and the address of a copy
  // would be dangling once the loop ended. A walk from the top is enough for so short a table, and
  // of two rows with one name the first would win.
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  // An unknown word is an ordinary outcome here, not an exception as in Request::value, because it
  // may come straight from the user. Callers have to test for null before they use the row.
  return nullptr;
}

}  // namespace velk
