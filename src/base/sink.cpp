#include "base/sink.h"

#include <cerrno>

#include "base/fd_write.h"

namespace velk {

bool Sink::write(std::string_view bytes) {
  if (write_all(fd_, bytes)) return true;
  error_ = errno;
  return false;
}

void Sink::put(std::string_view bytes) {
  if (error_ != 0) return;
  if (fd_ < 0 || held_.size() + bytes.size() < kBlock) {
    held_.append(bytes);
    return;
  }
  // A block's worth: what is held, then what came, without copying a large piece.
  if (!held_.empty()) {
    const bool written = write(held_);
    held_.clear();
    if (!written) return;
  }
  if (bytes.size() >= kBlock) {
    write(bytes);
    return;
  }
  held_.assign(bytes);
}

bool Sink::flush() {
  if (fd_ >= 0 && error_ == 0 && !held_.empty()) {
    write(held_);
    held_.clear();
  }
  return error_ == 0;
}

}  // namespace velk
