#include "app/command_table.h"

#include <stdexcept>

#include "commands/add.h"
#include "commands/chart.h"
#include "commands/club.h"
#include "commands/export.h"
#include "commands/history.h"
#include "commands/import.h"
#include "commands/report.h"

namespace velk {
namespace {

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
     .run = [](const Request& r, Sink&) { return import_rounds(r.dir, r.operands[0]); }},

    {.name = "add",
     .synopsis = "DATE SCORE RATING SLOPE [--holes=9] [--pcc=N]",
     .summary = "record one round, as an import of one row would\n",
     .options = {{.name = "holes",
                  .value = "H",
                  .help = "18 (the default) or 9: a nine-hole round, which only the\n"
                          "archive holds and the WHS index counts (Rule 5.1b)\n"},
                 {.name = "pcc",
                  .value = "N",
                  .help = "the playing conditions calculation of the round's day, a\n"
                          "whole number from {pcc} (0 without it; Rule 5.6);\n"
                          "nine holes take half of it\n"}},
     .least_operands = 4,
     .most_operands = 4,
     .operands_needed = "DATE SCORE RATING SLOPE",
     .about = "Record one round, as an import of one row would, with the same checks and\n"
              "messages: in the archive of every round and, an eighteen-hole round, among\n"
              "the twenty of \"scores\".\n",
     .details = "  DATE    YYYY-MM-DD, {dates}, the 29th of February in any\n"
                "          year\n"
                "  SCORE   a whole number from {score}; for nine holes, from {least_nine_hole_score}\n"
                "  RATING  {rating} with at most one decimal; for nine holes, {nine_hole_rating}\n"
                "  SLOPE   a whole number from {slope}\n"
                "Leading zeros are read alike in every value (088 is 88), and a negative number\n"
                "is a value out of its range, not an option. A date that is no calendar date\n"
                "(29 February of a year without one, which the screens take) and a date after\n"
                "today are refused.\n"
                "\n"
                "Exit status: 0 when the round was recorded or was there already; 1 when a\n"
                "value is out of its range, the date does not exist or is after today, or the\n"
                "record cannot be read or written; 2 for an unknown option or a missing\n"
                "argument.\n",
     .run = [](const Request& r, Sink&) {
       const std::vector<std::string>& o = r.operands;
       return add_round(r.dir, {o[0], o[1], o[2], o[3], r.value("holes"), r.value("pcc")});
     }},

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
                "scoring record, added up; 0.0 where there are none).\n"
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
     .run = [](const Request& r, Sink&) {
       return report(r.dir, {r.value("slope"), r.value("rating"), r.value("par"), r.value("holes")},
                     r.format == Format::kJson);
     }},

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
};

}  // namespace

const std::optional<std::string>& Request::value(std::string_view name) const {
  const auto it = values.find(name);
  if (it == values.end()) throw std::logic_error("no option '" + std::string(name) + "' takes a value here");
  return it->second;
}

std::span<const Command> commands() { return kCommands; }

const Command* find_command(std::string_view name) {
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace velk
