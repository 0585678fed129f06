#pragma once

#include <string>

namespace velk::test {

// Makes a FIFO at `path` whose reader has stopped: opens it for reading and writing, without
// waiting, and fills it until a write would wait. The caller keeps the returned descriptor open
// and never reads from it.
int full_fifo(const std::string& path);

}  // namespace velk::test
