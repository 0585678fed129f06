#pragma once

#include <array>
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
//
// The terminal's answer to a mode query (ESC [ ? mode ; value $ y) is no key: it is kept for
// mode_report().
class KeyDecoder {
 public:
  struct ModeReport {
    int mode = 0;
    int value = 0;  // 0 unknown mode, 1 set, 2 reset, 3 set for good, 4 reset for good
  };

  using Clock = std::chrono::steady_clock;
  using Time = Clock::time_point;

  // Escape is typed by hand before 1..8, 0 and q, where those keys stand in for function keys
  // the desktop keeps: a person types the two within this as one gesture, and a terminal's own
  // sequence, even split by a slow network, arrives well within it. An Escape typed by mistake
  // lapses before the next key a person means.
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
  // The last mode report since the last call.
  std::optional<ModeReport> mode_report();
  // Whether the terminal's primary device attributes (ESC [ ? ... c) came since the last call.
  bool take_device_attributes();

  // For a terminal whose character set has one byte a character: what bytes 0x80..0xFF are
  // (0: no character). Otherwise they are read as UTF-8.
  void use_single_bytes(const std::array<char32_t, 128>& high);

 private:
  enum class State { kGround, kEscape, kSequence, kUtf8 };

  void step(std::uint8_t byte);
  void ground(std::uint8_t byte);
  void after_escape(std::uint8_t byte);
  void in_sequence(std::uint8_t byte);
  void start_utf8(std::uint8_t lead, bool keep);
  void utf8_continue(std::uint8_t byte);
  void key(int16_t code);
  void character(char32_t cp);

  State state_ = State::kGround;
  bool meta_ = false;      // an Escape came before the sequence being read
  std::string seq_;        // the sequence so far, from its Escape
  bool too_long_ = false;  // seq_ stopped growing: no key is that long
  char32_t cp_ = 0;
  int utf8_left_ = 0;
  int utf8_len_ = 0;
  bool utf8_keep_ = true;  // false for a character typed with Alt
  Time last_{};
  std::deque<std::uint8_t> out_;
  std::optional<ModeReport> report_;
  bool device_attributes_ = false;
  std::optional<std::array<char32_t, 128>> high_;
};

}  // namespace velk
