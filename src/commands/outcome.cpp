#include "commands/outcome.h"

namespace velk {

Outcome failure(const std::string& what) { return Outcome{1, "", "velk: " + what + "\n"}; }

Outcome usage_failure(const std::string& what) {
  return Outcome{2, "", "velk: " + what + "\nTry 'velk --help' for more information.\n"};
}

}  // namespace velk
