#pragma once

#include <string>

namespace velk {

// The C library's printf into a string: every shown number is what printf makes of it.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace velk
