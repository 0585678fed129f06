#pragma once

#include <string_view>

namespace velk {

// Writes every byte to `fd`, resuming after interruptions and short writes. False, with errno
// set, when the descriptor takes no more (a write that takes nothing counts as a full disk).
bool write_all(int fd, std::string_view bytes);

}  // namespace velk
