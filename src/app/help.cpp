/*
 * Builds the help texts from the table of commands, so that usage lines, option lines and ranges
 * follow from the rows and the constants. For the program's help, help_text() walks the whole
 * table, while command_help_text() lays out a single row. Both set labels beside their texts with
 * hanging() and break usage lines with parts_lines(); the rows' prose first goes through
 * with_ranges(), which swaps {NAME} for an entry of value_ranges(). The only state is that list of
 * ranges, built on first use and then kept.
 */
#include "app/help.h"

#include <stdexcept>

#include "base/format.h"
#include "commands/golfer_figures.h"
#include "model/fields.h"
#include "model/round_text.h"

namespace velk {
namespace {

constexpr std::size_t kWidth = 79;             // the longest line, so that 80 columns never wrap
constexpr std::size_t kOptionHelpColumn = 23;  // where an option's help starts
constexpr std::size_t kSummaryColumn = 25;     // where a command's summary starts

constexpr std::string_view kProgramAbout =
    "Usage: velk [-C DIR] [COMMAND [OPTION]... [FILE]]\n"
    "Keep one golfer's handicap record: the last twenty rounds with their handicap\n"
    "differentials, the handicap index, the course handicap for any slope, and a\n"
    "handicap card on the screen and on paper. Without a command, VELK is a\n"
    "full-screen program driven by function keys: run it in a terminal of at least\n"
    "80 columns and 25 rows.\n";
constexpr std::string_view kCommandsHeading =
    "Commands, which need no terminal ('velk COMMAND --help' tells more of each):\n";
constexpr std::string_view kProgramDetails =
    "FILE and DIR names are taken from the current directory, not from -C.\n"
    "\n"
    "Files, in the current directory or DIR:\n"
    "  scores       the last twenty rounds (a damaged one is first kept as\n"
    "               scores.bak, or scores.bak.1, .2 ... when that is taken)\n"
    "  archive.csv  every round ever recorded, nine-hole rounds included, for the\n"
    "               WHS index (kept as archive.csv.bak first when damaged or erased)\n"
    "  name.fil     the golfer's name\n"
    "  tees.csv     the tee file of courses and tees that rounds are posted from\n"
    "               (VELK_TEES or --tees=FILE name another, such as a club's)\n"
    "\n"
    "The handicap card is appended to the device or file named by VELK_PRINTER;\n"
    "without it the card goes to 'lp -s -o raw', where LPDEST or PRINTER choose\n"
    "the queue.\n"
    "\n"
    "Exit status: 0 on success; 1 when the terminal cannot be used, a file cannot\n"
    "be read or written or holds lines that do not read as rounds, an imported\n"
    "file has a bad row, or output cannot be written; 2 for a wrong argument or\n"
    "directory, or when the full-screen program's standard input or standard output\n"
    "is not a terminal.\n"
    "\n"
    "The keys, the screens and the commands are described in velk(1).\n";

// Its 21 characters and the two blanks that option_lines() asks for reach exactly column 23, so
// the help stands beside it; a longer label would push the help to the line below.
constexpr std::string_view kDirectoryLabel = "  -C, --directory=DIR";
constexpr std::string_view kDirectoryHelp = "use the record in DIR instead of the current directory\n";
constexpr std::string_view kHelpHelp = "display this help and exit\n";
constexpr std::string_view kVersionHelp = "output version information and exit\n";

// `label`, then the lines of `text` from `column` on: beside the label when at least `gap`
// blanks fit between them, else below it.
std::string hanging(std::string_view label, std::string_view text, std::size_t column, std::size_t gap) {
  std::string out(label);
  if (out.size() + gap <= column)
    out.resize(column, ' ');
  else
    out += "\n" + std::string(column, ' ');
  if (text.empty()) out += '\n';
  for (bool first = true; !text.empty(); first = false) {
    const std::size_t end = text.find('\n');
    if (!first) out += std::string(column, ' ');
    out += text.substr(0, end);
    out += '\n';
    // The last line may lack its newline: find() then gives npos, and adding 1 to that would wrap
    // to 0, remove nothing and loop for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return out;
}

std::string option_lines(std::string_view label, std::string_view help) {
  return hanging(label, help, kOptionHelpColumn, 2);
}

std::string long_option(const CommandOption& o) {
  // The six blanks put the dashes under those of --directory. An optional value needs its name in
  // the row, since std::string cannot be built from a null pointer.
  if (o.value_optional) return "      --" + std::string(o.name) + "[=" + std::string(o.value) + "]";
  return "      --" + std::string(o.name) + (o.value ? "=" + std::string(o.value) : "");
}

// The synopsis's words outside brackets, each with the brackets it opens: where a usage line
// may break.
std::vector<std::string_view> synopsis_parts(std::string_view synopsis) {
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t from = 0;
  // Runs one step past the last character, so that the part still open at the end is pushed as
  // well; the size is tested first because synopsis[k] does not exist there. For "[--csv | --json]
  // FILE" the blanks at depth 1 split nothing, which gives "[--csv | --json]" and "FILE".
  for (std::size_t k = 0; k <= synopsis.size(); ++k) {
    if (k == synopsis.size() || (synopsis[k] == ' ' && depth == 0)) {
      if (k > from) parts.push_back(synopsis.substr(from, k - from));
      from = k + 1;
    } else if (synopsis[k] == '[') {
      ++depth;
    } else if (synopsis[k] == ']') {
      --depth;
    }
  }
  return parts;
}

// `head`, then the parts of `synopsis`, broken between them where a line would be too long,
// each further line starting below the synopsis.
std::string parts_lines(std::string head, std::string_view synopsis) {
  std::string line = std::move(head);
  const std::size_t indent = line.size() + 1;
  std::string out;
  bool first = true;
  for (std::string_view part : synopsis_parts(synopsis)) {
    // A line of 60 characters takes a part of 18 (60 + 1 + 18 = 79) but not one of 19. The first
    // part stays beside the head whatever its length, since a break there would leave the head
    // alone and gain no room.
    if (!first && line.size() + 1 + part.size() > kWidth) {
      out += line + "\n";
      line = std::string(indent - 1, ' ');
    }
    line += " " + std::string(part);
    first = false;
  }
  return out + line + "\n";
}

// "Usage: velk [-C DIR] NAME SYNOPSIS", broken between its parts where it would be too long,
// each further line starting below the synopsis; then each other form, "   or: velk ...".
std::string usage_line(const Command& c, std::string_view lead, std::string_view synopsis) {
  // "[-C DIR]" is shown just where no_directory is empty, the same test command_help_text() makes
  // for its option line: the two must agree.
  return parts_lines(
      std::string(lead) + "velk " + std::string(c.no_directory.empty() ? "[-C DIR] " : "") + std::string(c.name),
      synopsis);
}

std::string usage_lines(const Command& c) {
  std::string out = usage_line(c, "Usage: ", c.synopsis);
  for (std::string_view form : c.forms_besides()) out += usage_line(c, "   or: ", form);
  return out;
}

std::string whole_years() { return format("%d-01-01 to %d-12-31", kFirstYear, kLastYear); }

}  // namespace

const std::vector<std::pair<std::string_view, std::string>>& value_ranges() {
  // Built once, at the first call, and never changed: with_ranges() keeps a pointer into it. A
  // name added here can be used in braces at once; one removed makes with_ranges() throw on a text
  // that still holds it.
  static const std::vector<std::pair<std::string_view, std::string>> ranges = {
      {"dates", whole_years()},
      {"holes", format("%d or %d", kFullRoundHoles, kNineHoles)},
      {"score", range_text(kLeastScore, kMostScore)},
      {"least_nine_hole_score", std::to_string(kLeastNineHoleScore)},
      {"rating", tenths_range_text(kLeastRatingTenths, kMostRatingTenths)},
      {"nine_hole_rating", tenths_range_text(kLeastNineHoleRatingTenths, kMostNineHoleRatingTenths)},
      {"slope", range_text(kLeastSlope, kMostSlope)},
      {"par", range_text(kLeastPar, kMostPar)},
      {"nine_hole_par", range_text(kLeastNineHolePar, kMostNineHolePar)},
      {"pcc", range_text(kLeastPcc, kMostPcc)},
      {"hole_score", range_text(kLeastHoleScore, kMostHoleScore)},
  };
  return ranges;
}

std::string with_ranges(std::string_view text) {
  std::string out;
  // Each turn copies what precedes the brace, adds the range and drops both from `text`, so an
  // inserted range is not searched again. "Slope {slope}." becomes "Slope ", the range, and a "."
  // left for the return. A "}" with no "{" before it is copied as it stands.
  for (std::size_t open; (open = text.find('{')) != std::string_view::npos;) {
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) throw std::logic_error("a range's name is not closed: " + std::string(text));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const std::string* range = nullptr;
    for (const auto& [n, r] : value_ranges())
      if (n == name) range = &r;
    if (!range) throw std::logic_error("no range is named '" + std::string(name) + "'");
    out += text.substr(0, open);
    out += *range;
    text.remove_prefix(close + 1);
  }
  return out + std::string(text);
}

std::string help_text() {
  std::string out(kProgramAbout);
  out += "\n" + option_lines(kDirectoryLabel, kDirectoryHelp) + option_lines("      --help", kHelpHelp) +
         option_lines("      --version", kVersionHelp) + "\n" + std::string(kCommandsHeading);
  for (const Command& c : commands()) {
    const std::string label = "  " + std::string(c.name) + " " + std::string(c.synopsis);
    // The label is not broken, however long: with a gap of 1, up to 24 characters leave the
    // summary beside it, and from 25 on the summary starts on the next line, at the same column.
    out += hanging(label, with_ranges(c.summary), kSummaryColumn, 1);
    for (std::string_view form : c.forms_besides()) out += parts_lines("  " + std::string(c.name), form);
  }
  return out + "\n" + std::string(kProgramDetails);
}

std::string command_help_text(const Command& c) {
  // The table's texts end their own last line, so the lone "\n" makes the blank line before the
  // options.
  std::string out = usage_lines(c) + with_ranges(c.about) + "\n";
  for (const CommandOption& o : c.own_options()) out += option_lines(long_option(o), with_ranges(o.help));
  if (c.no_directory.empty()) out += option_lines(kDirectoryLabel, kDirectoryHelp);
  out += option_lines("      --help", kHelpHelp);
  return out + "\n" + with_ranges(c.details);
}

std::string command_help_text(std::string_view command) {
  const Command* c = find_command(command);
  return c ? command_help_text(*c) : std::string();
}

}  // namespace velk
