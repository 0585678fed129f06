#pragma once

#include <functional>
#include <string>

namespace velk::test {

// Runs `body` as a user whom permission bits stop: in a child process switched to "nobody"
// when the tests run as root (as in CI), in this process otherwise. Returns what `body`
// returned, or a text starting "child:" when the child could not report.
std::string as_unprivileged(const std::function<std::string()>& body);

}  // namespace velk::test
