/*
 * Builds the outcomes of commands that fail and puts load faults ahead of a command's own
 * messages.
 */
#include "commands/outcome.h"

namespace velk {

Outcome failure(const std::string& what) { return Outcome{1, "", "velk: " + what + "\n"}; }

Outcome usage_failure(const std::string& what, std::string_view command) {
  const std::string help = command.empty() ? "velk --help" : "velk " + std::string(command) + " --help";
  return Outcome{2, "", "velk: " + what + "\nTry '" + help + "' for more information.\n"};
}

Outcome with_faults(Outcome o, const std::string& faults) {
  if (faults.empty()) return o;
  o.err = faults + o.err;
  // A usage failure keeps its 2; only a success is changed.
  if (o.status == 0) o.status = 1;
  return o;
}

}  // namespace velk
