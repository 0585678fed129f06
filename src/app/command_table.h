#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/sink.h"
#include "commands/outcome.h"

namespace velk {

// What the command line gave a command, unchecked: the commands judge the values themselves.
struct Request {
  std::string dir = ".";  // -C, --directory: where "scores" and "name.fil" are
  bool dir_given = false;
  std::optional<Format> format;       // --csv, --json (the last given counts); unset: the command's own
  std::vector<std::string> operands;  // as many as its row allows
  // The last value given to each option of the command's that takes one, by its name.
  std::map<std::string, std::optional<std::string>, std::less<>> values;

  // The value given to the command's option `name`, if any. A name that is none of its options
  // is the table's mistake, and throws std::logic_error.
  const std::optional<std::string>& value(std::string_view name) const;
};

// An option of a command's own; every command also takes -C, --directory and --help.
struct CommandOption {
  const char* name = nullptr;                   // --NAME, or any unambiguous prefix of it
  const char* value = nullptr;                  // the help's name for its value, --NAME=VALUE; null for a flag
  bool value_optional = false;                  // --NAME alone or --NAME=VALUE (never --NAME VALUE): "" when alone
  std::string_view help = {};                   // its lines in the help; {NAME} stands for a range (see help.h)
  std::optional<Format> format = std::nullopt;  // the output the flag asks for
};

// Room for the most options a command has: a row with more does not compile.
constexpr std::size_t kMostOptions = 8;
constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);
constexpr std::size_t kMostForms = 3;

// One command: all that the command line, the help, the docs' check and main know of it. The
// texts are lines, each ending in a newline, in 80 columns once indented; {NAME} stands for a
// range, as in an option's help.
struct Command {
  std::string_view name = {};
  std::string_view synopsis = {};  // what follows the name in a usage line
  // The command's other forms, each a usage line of its own ("or: velk NAME ...").
  std::string_view other_forms[kMostForms] = {};
  std::string_view summary = {};  // the program's help on it, beside the synopsis
  CommandOption options[kMostOptions] = {};
  std::size_t least_operands = 0, most_operands = 0;
  std::string_view operands_needed = {};  // how a refusal names the operands missing
  std::string_view no_directory = {};     // why -C does not apply, as its refusal says; empty when it does
  std::string_view about = {};            // its help before the options
  std::string_view details = {};          // its help after them
  // Where its operands' count hangs on its options: the usage refusal of what was given, or none.
  std::optional<std::string> (*refused)(const Request& request) = nullptr;
  // Runs it. What it has for standard output goes into `out` as it goes, or into the Outcome.
  Outcome (*run)(const Request& request, Sink& out) = nullptr;

  constexpr std::span<const std::string_view> forms_besides() const {
    std::size_t n = 0;
    while (n < kMostForms && !other_forms[n].empty()) ++n;
    return {other_forms, n};
  }
  constexpr std::span<const CommandOption> own_options() const {
    std::size_t n = 0;
    while (n < kMostOptions && options[n].name) ++n;
    return {options, n};
  }
};

// Every command, in the order the help lists them.
std::span<const Command> commands();
// The command of that name, or null.
const Command* find_command(std::string_view name);

}  // namespace velk
