#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_table.h"

namespace velk {

// The help, in 80 columns, laid out from the table of commands. The README and the manual page
// say the same things; a test holds the three together.

// The program's own help, and each command's (empty for a word that is no command).
std::string help_text();
std::string command_help_text(std::string_view command);
std::string command_help_text(const Command& command);

// The ranges a value must lie in, by the names a help text gives them in braces ("{slope}"),
// as the help says them ("55 to 155"): from the constants the values are checked against.
const std::vector<std::pair<std::string_view, std::string>>& value_ranges();
// `text` with each {NAME} replaced by that range. A name that is no range's throws
// std::logic_error.
std::string with_ranges(std::string_view text);

}  // namespace velk
