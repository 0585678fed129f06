#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace velk {

// A key script as the keyboard's bytes. Named keys stand in angle brackets: <F1> to <F10>,
// <PgUp>, <PgDn>, <AltQ>, <AltF10>, <Enter>, <Bksp>, and <xNN> for one raw byte (hex). A line
// feed is Enter; every other character is typed as itself (UTF-8 becomes code page 437).
// An unknown name is reported through `error`, when given.
std::string key_bytes(std::string_view script, std::string* error = nullptr);

// Feeds a fixed run of keyboard bytes, then ends the input; keeps the screen as it stood at
// the last wait.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::string bytes) : bytes_(std::move(bytes)) {}

  std::optional<std::uint8_t> read_byte() override;
  void present(const Screen& s) override {
    last_wait_ = s;
    ++waits_;
  }

  const Screen& last_wait() const { return last_wait_; }
  long waits() const { return waits_; }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
  Screen last_wait_;
  long waits_ = 0;
};

}  // namespace velk
