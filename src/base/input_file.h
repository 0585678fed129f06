#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace velk {

// The whole of a file a command is given to read ("-" for standard input), or why not: the
// error, or `too_large` when it holds more than `limit` bytes.
std::optional<std::string> read_input(const std::string& file, std::size_t limit, const std::string& too_large,
                                      std::string& error);

}  // namespace velk
