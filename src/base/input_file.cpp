/*
 * Reads a whole file, or standard input, into memory block by block, giving up once the limit is
 * passed.
 */
#include "base/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velk {

std::optional<std::string> read_input(const std::string& file, std::size_t limit, const std::string& too_large,
                                      std::string& error) {
  const int fd = file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > limit) {
      error = too_large;
      break;
    }
  }
  if (fd != STDIN_FILENO) ::close(fd);
  // An empty `error` is what marks success, so it must be empty on entry. A file of exactly
  // `limit` bytes still passes.
  if (!error.empty()) return std::nullopt;
  return bytes;
}

}  // namespace velk
