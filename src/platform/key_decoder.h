#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

// Turns what a terminal sends into the keyboard's bytes: an ordinary key as its code page 437
// code, an extended key as 0 then its scan code. No I/O and no clock of its own: every byte
// comes with the time it arrived, so the Escape wait can be checked to the millisecond.
//
// Escape is only ever a prefix. Escape then q/Q is Alt-Q, Escape then 1..8 is F1..F8,
// Escape then 0 or F10 is Alt-F10; any other key after it keeps its own meaning, except a
// character, which is taken as an Alt combination and gives nothing. An Escape, or any
// sequence it began, that is not completed within kEscapeWait of its last byte is dropped.
class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  using Time = Clock::time_point;

  static constexpr std::chrono::milliseconds kEscapeWait{400};

  void feed(std::uint8_t byte, Time now);
  void feed(std::string_view bytes, Time now);
  // Lets an unfinished Escape lapse once `now` has reached deadline().
  void tick(Time now);
  // When the unfinished Escape or sequence lapses; nullopt when nothing is unfinished.
  std::optional<Time> deadline() const;
  // Drops whatever is unfinished (the input has ended).
  void reset();

  // The next keyboard byte decoded so far.
  std::optional<std::uint8_t> next();

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxKey, kMouse, kUtf8 };

  void step(std::uint8_t byte);
  void ground(std::uint8_t byte);
  void after_escape(std::uint8_t byte);
  void start_utf8(std::uint8_t lead, bool keep);
  void utf8_continue(std::uint8_t byte);
  void add_to_sequence(std::uint8_t byte);
  void complete_sequence();
  void key(int16_t code);

  State state_ = State::kGround;
  bool meta_ = false;      // an Escape came before the sequence being read
  std::string seq_;        // the sequence so far, from its Escape
  bool too_long_ = false;  // seq_ stopped growing: no key is that long
  int mouse_left_ = 0;
  char32_t cp_ = 0;
  int utf8_left_ = 0;
  int utf8_len_ = 0;
  bool utf8_keep_ = true;  // false for a character typed with Alt
  Time last_{};
  std::deque<std::uint8_t> out_;
};

}  // namespace velk
