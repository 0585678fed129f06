#pragma once

#include <cstddef>

#include "pty_screen.h"

namespace bench {

// The bytes that must reach the terminal to turn `from` into `to`: each changed cell's UTF-8,
// a cursor addressing before each run of changed cells on a row unless the cursor already
// stands there, and one for the final cursor unless writing left it there. Where the rest of a
// row turns blank, ESC [ K (with its addressing) counts instead when that is shorter.
std::size_t least_bytes(const Picture& from, const Picture& to);

}  // namespace bench
