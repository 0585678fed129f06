#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velk {

// Where a command puts what it has for standard output, piece by piece, so that a long listing is
// written as it goes rather than held whole. A sink keeps the bytes (for the tests), or writes
// them to a descriptor in blocks; after a failed write it drops the rest, and says so at flush().
class Sink {
 public:
  Sink() = default;  // keeps everything: text()
  explicit Sink(int fd) : fd_(fd) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void put(std::string_view bytes);
  // Writes what is held back. False when any write failed; error() is its errno.
  bool flush();
  int error() const { return error_; }
  // What a sink without a descriptor was given.
  const std::string& text() const { return held_; }

  static constexpr std::size_t kBlock = 64 * 1024;

 private:
  bool write(std::string_view bytes);

  int fd_ = -1;
  std::string held_;
  int error_ = 0;
};

}  // namespace velk
