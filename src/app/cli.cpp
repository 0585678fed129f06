#include "app/cli.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>

#include "base/fd_write.h"
#include "base/text.h"
#include "commands/outcome.h"

namespace velk {
namespace {

constexpr int kUsageStatus = 2;

// Long options' values lie beyond every character, so that an error names the right form.
enum : int { kHelp = 256, kVersion, kDirectory, kCsv, kJson, kSlope, kRating, kPar };

constexpr option kGlobalOptions[] = {
    {"directory", required_argument, nullptr, kDirectory},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
constexpr option kExportOptions[] = {
    {"csv", no_argument, nullptr, kCsv},
    {"json", no_argument, nullptr, kJson},
    {"directory", required_argument, nullptr, kDirectory},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};
constexpr option kReportOptions[] = {
    {"slope", required_argument, nullptr, kSlope},
    {"rating", required_argument, nullptr, kRating},
    {"par", required_argument, nullptr, kPar},
    {"directory", required_argument, nullptr, kDirectory},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};
constexpr option kFileOptions[] = {
    {"directory", required_argument, nullptr, kDirectory},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

Start usage_error(const std::string& what) {
  const Outcome refused = usage_failure(what);
  Start s;
  s.status = refused.status;
  s.err = refused.err;
  return s;
}

Start answer(std::string text) {
  Start s;
  s.out = std::move(text);
  return s;
}

// A writable argv for getopt_long, which reorders it: "velk" or the command word, then `args`
// from `from` on.
class Argv {
 public:
  Argv(std::string_view first, const std::vector<std::string_view>& args, std::size_t from) {
    text_.emplace_back(first);
    for (std::size_t k = from; k < args.size(); ++k) text_.emplace_back(args[k]);
    for (std::string& t : text_) ptrs_.push_back(t.data());
    ptrs_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(ptrs_.size()) - 1; }
  char** argv() { return ptrs_.data(); }
  std::string_view operator[](int k) const { return ptrs_[static_cast<std::size_t>(k)]; }

 private:
  std::vector<std::string> text_;
  std::vector<char*> ptrs_;
};

// getopt_long's own wording, which it would print itself if it were let.
std::string option_error(int got, const Argv& a, const option* table) {
  if (optopt == 0) return "unrecognized option '" + echoed(a[optind - 1]) + "'";
  if (optopt >= kHelp) {
    std::string name = "?";
    for (const option* o = table; o->name; ++o)
      if (o->val == optopt) name = o->name;
    return "option '--" + name + (got == ':' ? "' requires an argument" : "' doesn't allow an argument");
  }
  std::string ch = echoed(std::string(1, static_cast<char>(optopt)));
  return got == ':' ? "option requires an argument -- '" + ch + "'" : "invalid option -- '" + ch + "'";
}

// Reads the options of `a` in order. `take` gets each one that parsed; the first Start that
// it or an error gives ends the reading.
template <typename Take>
std::optional<Start> read_options(Argv& a, const char* shorts, const option* table, Take take) {
  opterr = 0;
  optind = 0;  // glibc starts afresh, the reordering state included
  for (int got; (got = getopt_long(a.argc(), a.argv(), shorts, table, nullptr)) != -1;) {
    if (got == '?' || got == ':') return usage_error(option_error(got, a, table));
    if (got == kHelp) return answer(help_text());
    if (got == kVersion) return answer(version_text());
    take(got, std::string(optarg ? optarg : ""));
  }
  return std::nullopt;
}

Start run_or_refuse(Start s, bool stdin_tty, bool stdout_tty) {
  if (stdin_tty && stdout_tty) {
    s.action = Action::kRun;
    return s;
  }
  const char* what = !stdin_tty && !stdout_tty ? "standard input and standard output are not terminals"
                     : !stdin_tty             ? "standard input is not a terminal"
                                              : "standard output is not a terminal";
  Start refused;
  refused.status = kUsageStatus;
  refused.err = std::string("velk: ") + what + "\n";
  return refused;
}

struct Command {
  const char* word;
  Action action;
  const option* table;
  const char* operand;  // what its one operand is, or nullptr for none
};
constexpr Command kCommands[] = {
    {"export", Action::kExport, kExportOptions, nullptr},
    {"import", Action::kImport, kFileOptions, "a FILE to read (- for standard input)"},
    {"report", Action::kReport, kReportOptions, nullptr},
    {"chart", Action::kChart, kFileOptions, "a FILE.svg to write"},
};

}  // namespace

Start decide_start(const std::vector<std::string_view>& args, bool stdin_tty, bool stdout_tty) {
  Start s;
  auto take = [&s](int got, const std::string& arg) {
    switch (got) {
      case 'C':
      case kDirectory:
        s.dir = arg;
        s.dir_given = true;
        break;
      case kCsv: s.json = false; break;
      case kJson: s.json = true; break;
      case kSlope: s.slope = arg; break;
      case kRating: s.rating = arg; break;
      case kPar: s.par = arg; break;
      default: break;
    }
  };
  Argv global("velk", args, 0);
  // "+": the options end at the command word; what follows is the command's.
  if (auto decided = read_options(global, "+:C:", kGlobalOptions, take)) return *decided;
  if (optind >= global.argc()) return run_or_refuse(s, stdin_tty, stdout_tty);

  // Nothing before the command word was reordered, so it stands where it was given.
  const std::size_t word_at = static_cast<std::size_t>(optind - 1);
  std::string_view word = global[optind];
  const Command* cmd = nullptr;
  for (const Command& c : kCommands)
    if (word == c.word) cmd = &c;
  if (!cmd) return usage_error("unknown command '" + echoed(word) + "'");

  Argv own(word, args, word_at + 1);
  if (auto decided = read_options(own, ":C:", cmd->table, take)) return *decided;
  std::vector<std::string_view> operands;
  for (int k = optind; k < own.argc(); ++k) operands.push_back(own[k]);
  std::size_t wanted = cmd->operand ? 1 : 0;
  if (operands.size() < wanted) return usage_error(std::string(word) + " needs " + cmd->operand);
  if (operands.size() > wanted) return usage_error("unexpected argument '" + echoed(operands[wanted]) + "'");
  if (wanted) s.file = std::string(operands[0]);
  s.action = cmd->action;
  return s;
}

int deliver(int status, std::string_view out, std::string_view err, int out_fd, int err_fd) {
  if (!write_all(out_fd, out)) {
    std::string why = std::string("velk: write error: ") + std::strerror(errno) + "\n";
    write_all(err_fd, std::string(err) + why);
    return 1;
  }
  write_all(err_fd, err);
  return status;
}

std::string help_text() {
  return "Usage: velk [-C DIR] [COMMAND [OPTION]... [FILE]]\n"
         "Keep one golfer's handicap record: the last twenty rounds with their handicap\n"
         "differentials, the handicap index, the course handicap for any slope, and a\n"
         "handicap card on the screen and on paper. Without a command, VELK is a\n"
         "full-screen program driven by function keys: run it in a terminal of at least\n"
         "80 columns and 25 rows.\n"
         "\n"
         "  -C, --directory=DIR  use the record in DIR instead of the current directory\n"
         "      --help           display this help and exit\n"
         "      --version        output version information and exit\n"
         "\n"
         "Commands, which need no terminal (each takes -C DIR and --help too):\n"
         "  export [--csv|--json]  write the rounds, newest first, to standard output:\n"
         "                         CSV with the header date,score,rating,slope,\n"
         "                         differential (the default), or a JSON array\n"
         "  import FILE            record the rounds of a CSV file with that header (its\n"
         "                         columns in any order, differential left out or not;\n"
         "                         - reads standard input): all of them or, at the first\n"
         "                         bad row, none; rounds already recorded are skipped\n"
         "  report [--slope=N [--rating=R --par=P]]\n"
         "                         the rounds, the classic index beside the World\n"
         "                         Handicap System estimate and, for a course, the\n"
         "                         course handicaps\n"
         "  chart FILE.svg         draw each round's differential and both indexes over\n"
         "                         time as an SVG picture (- writes standard output)\n"
         "FILE names are taken from the current directory, not from DIR.\n"
         "\n"
         "Files, in the current directory or DIR:\n"
         "  scores    the last twenty rounds (a damaged one is first kept as scores.bak,\n"
         "            or scores.bak.1, .2 ... when that is taken)\n"
         "  name.fil  the golfer's name\n"
         "\n"
         "The handicap card is appended to the device or file named by VELK_PRINTER;\n"
         "without it the card goes to 'lp -s -o raw', where LPDEST or PRINTER choose\n"
         "the queue.\n"
         "\n"
         "Exit status: 0 on success; 1 when the terminal cannot be used, a file cannot\n"
         "be read or written, an imported file has a bad row, or output cannot be\n"
         "written; 2 for a wrong argument or directory, or when the full-screen\n"
         "program's standard input or standard output is not a terminal.\n"
         "\n"
         "The keys, the screens and the commands are described in velk(1).\n";
}

std::string version_text() {
  return "velk " VELK_VERSION "\n"
         "Copyright (C) 2026 The VELK developers.\n"
         "License MIT: <https://opensource.org/licenses/MIT>. There is NO WARRANTY.\n";
}

}  // namespace velk
