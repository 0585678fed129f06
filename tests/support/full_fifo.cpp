#include "support/full_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velk::test {

int full_fifo(const std::string& path) {
  ::mkfifo(path.c_str(), 0600);
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // What is left is less than a block.
  while (::write(fd, block.data(), 1) > 0) {
  }
  return fd;
}

}  // namespace velk::test
