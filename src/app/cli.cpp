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

// Long options' values lie beyond every character, so that an error names the right form. A
// command's own options follow, in the order of its row.
enum : int { kHelp = 256, kVersion, kDirectory, kFirstOwnOption };

constexpr option kGlobalOptions[] = {
    {"directory", required_argument, nullptr, kDirectory},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// getopt_long's table for a command: its own options, then --directory and --help.
std::vector<option> option_table(const Command& c) {
  std::vector<option> table;
  int val = kFirstOwnOption;
  for (const CommandOption& o : c.own_options())
    table.push_back({o.name,
                     o.value_optional ? optional_argument
                     : o.value        ? required_argument
                                      : no_argument,
                     nullptr, val++});
  table.push_back({"directory", required_argument, nullptr, kDirectory});
  table.push_back({"help", no_argument, nullptr, kHelp});
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

Start usage_error(const std::string& what, std::string_view command = {}) {
  const Outcome refused = usage_failure(what, command);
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
// from `from` on. With `numbers_are_operands`, a word such as "-5" is an operand (or an option's
// value), never a cluster of short options: getopt_long sees it without its dash, and operator[]
// and original() give it back as given.
class Argv {
 public:
  Argv(std::string_view first, const std::vector<std::string_view>& args, std::size_t from,
       bool numbers_are_operands = false) {
    given_.emplace_back(first);
    for (std::size_t k = from; k < args.size(); ++k) given_.emplace_back(args[k]);
    for (const std::string& g : given_) {
      const bool number = numbers_are_operands && g.size() >= 2 && g[0] == '-' && g[1] >= '0' && g[1] <= '9';
      text_.push_back(number ? g.substr(1) : g);
    }
    for (std::string& t : text_) ptrs_.push_back(t.data());
    ptrs_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(ptrs_.size()) - 1; }
  char** argv() { return ptrs_.data(); }
  std::string_view operator[](int k) const { return original(ptrs_[static_cast<std::size_t>(k)]); }
  // The word as given for a pointer getopt_long handed out: an element, or a part of one.
  std::string_view original(const char* p) const {
    for (std::size_t k = 0; k < text_.size(); ++k)
      if (p == text_[k].data()) return given_[k];
    return p;
  }

 private:
  std::vector<std::string> given_, text_;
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
// it or an error gives ends the reading. `command` is empty for the program's own options.
template <typename Take>
std::optional<Start> read_options(Argv& a, const char* shorts, const option* table, std::string_view command,
                                  Take take) {
  opterr = 0;
  optind = 0;  // glibc starts afresh, the reordering state included
  for (int got; (got = getopt_long(a.argc(), a.argv(), shorts, table, nullptr)) != -1;) {
    if (got == '?' || got == ':') return usage_error(option_error(got, a, table), command);
    if (got == kHelp) return answer(command.empty() ? help_text() : command_help_text(command));
    if (got == kVersion) return answer(version_text());
    take(got, std::string(optarg ? a.original(optarg) : std::string_view()));
  }
  return std::nullopt;
}

Start run_or_refuse(Start s, bool stdin_tty, bool stdout_tty) {
  if (stdin_tty && stdout_tty) {
    s.action = Action::kRun;
    return s;
  }
  const char* what = !stdin_tty && !stdout_tty ? "standard input and standard output are not terminals"
                     : !stdin_tty              ? "standard input is not a terminal"
                                               : "standard output is not a terminal";
  Start refused;
  refused.status = kUsageStatus;
  refused.err = std::string("velk: ") + what + "\n";
  return refused;
}

// Reads the command's options and operands from `args`, after the word at `word_at`, into `s`.
Start read_command(const Command& cmd, const std::vector<std::string_view>& args, std::size_t word_at, Start s) {
  const std::span<const CommandOption> own = cmd.own_options();
  for (const CommandOption& o : own)
    if (!o.format) s.values.emplace(o.name, std::nullopt);
  auto take = [&s, own](int got, const std::string& arg) {
    if (got == 'C' || got == kDirectory) {
      s.dir = arg;
      s.dir_given = true;
    } else if (got >= kFirstOwnOption && static_cast<std::size_t>(got - kFirstOwnOption) < own.size()) {
      const CommandOption& o = own[static_cast<std::size_t>(got - kFirstOwnOption)];
      if (o.format)
        s.format = o.format;
      else
        s.values[o.name] = arg;
    }
  };
  // A negative number is a value, as "add 2024-01-01 -5 ..." gives the score; no option is a digit.
  Argv a(cmd.name, args, word_at + 1, true);
  const std::vector<option> table = option_table(cmd);
  if (auto decided = read_options(a, ":C:", table.data(), cmd.name, take)) return *decided;
  for (int k = optind; k < a.argc(); ++k) s.operands.emplace_back(a[k]);
  const std::string word(cmd.name);
  if (s.operands.size() < cmd.least_operands)
    return usage_error(word + " needs " + std::string(cmd.operands_needed), word);
  if (s.operands.size() > cmd.most_operands)
    return usage_error("unexpected argument '" + echoed(s.operands[cmd.most_operands]) + "'", word);
  if (s.dir_given && !cmd.no_directory.empty()) return usage_error(std::string(cmd.no_directory), word);
  if (cmd.refused)
    if (std::optional<std::string> why = cmd.refused(s)) return usage_error(*why, word);
  s.action = Action::kCommand;
  s.command = &cmd;
  return s;
}

}  // namespace

std::vector<std::string_view> command_words() {
  std::vector<std::string_view> words;
  for (const Command& c : commands()) words.push_back(c.name);
  return words;
}

Start decide_start(const std::vector<std::string_view>& args, bool stdin_tty, bool stdout_tty) {
  Start s;
  auto take = [&s](int got, const std::string& arg) {
    if (got == 'C' || got == kDirectory) {
      s.dir = arg;
      s.dir_given = true;
    }
  };
  Argv global("velk", args, 0);
  // "+": the options end at the command word; what follows is the command's.
  if (auto decided = read_options(global, "+:C:", kGlobalOptions, {}, take)) return *decided;
  if (optind >= global.argc()) return run_or_refuse(s, stdin_tty, stdout_tty);

  // Nothing before the command word was reordered, so it stands where it was given.
  const std::string_view word = global[optind];
  const Command* cmd = find_command(word);
  if (!cmd) return usage_error("unknown command '" + echoed(word) + "'");
  return read_command(*cmd, args, static_cast<std::size_t>(optind - 1), std::move(s));
}

int deliver(int status, std::string_view out, std::string_view err, int out_fd, int err_fd) {
  Sink sink(out_fd);
  sink.put(out);
  return deliver(status, sink, err, err_fd);
}

int deliver(int status, Sink& out, std::string_view err, int err_fd) {
  if (!out.flush()) {
    std::string why = std::string("velk: write error: ") + std::strerror(out.error()) + "\n";
    write_all(err_fd, std::string(err) + why);
    return 1;
  }
  write_all(err_fd, err);
  return status;
}

std::string version_text() {
  return "velk " VELK_VERSION
         "\n"
         "Copyright (C) 2026 The VELK developers.\n"
         "License MIT: <https://opensource.org/licenses/MIT>. There is NO WARRANTY.\n";
}

}  // namespace velk
