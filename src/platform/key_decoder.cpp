#include "platform/key_decoder.h"

#include <array>

#include "console/cp437.h"
#include "console/keys.h"

namespace velk {
namespace {

// The longest sequence a terminal sends that the program reads: xterm's device attributes
// (ESC [ ? 64;1;2;6;9;15;18;21;22 c, 27 bytes) and its keys with modifiers are shorter. A longer
// one is still read to its end, so that its tail is not typed, but it is no key.
constexpr std::size_t kLongestSequence = 32;

// Parameters beyond these are read and dropped; a number beyond kTooBig is no key's.
constexpr int kMostParams = 8;
constexpr int kTooBig = 10000;

// A control sequence as read: ESC [ (CSI) or ESC O (SS3), then an optional private marker
// (< = > ?), numbers separated by ';', intermediates (0x20..0x2F), a final byte.
struct Sequence {
  char intro = 0;          // '[' or 'O'
  char marker = 0;         // the private marker, or 0
  bool linux_key = false;  // ESC [ [ letter
  bool mouse = false;      // ESC [ M and three raw bytes
  std::array<int, kMostParams> params{};
  int count = 0;         // numbers given (an empty one counts, as 0)
  bool too_big = false;  // a number ran past kTooBig
  std::string intermediates;
  char final = 0;
  int param(int k) const { return k < count ? params[k] : 0; }
};

enum class Match {
  kIncomplete,  // more bytes may complete it
  kAccepted,    // a whole sequence (meaning a key or not)
  kRejected,    // its last byte cannot be part of it: the bytes before are dropped, that one is not
};

bool is_final(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// One more number of a sequence begun; more than any key has is none.
void next_number(Sequence& seq) {
  if (seq.count == kMostParams)
    seq.too_big = true;
  else
    ++seq.count;
}

// The sequences of a form of their own: the Linux console's function keys and an X10 mouse report.
std::optional<Match> read_odd_sequence(std::string_view bytes, Sequence& seq) {
  if (seq.intro == '[' && bytes.size() > 2 && bytes[2] == '[') {
    // The Linux console's F1..F5: ESC [ [ A .. E.
    seq.linux_key = true;
    if (bytes.size() < 4) return Match::kIncomplete;
    if (!is_final(static_cast<unsigned char>(bytes[3]))) return Match::kRejected;
    seq.final = bytes[3];
    return Match::kAccepted;
  }
  if (seq.intro == '[' && bytes.size() > 2 && bytes[2] == 'M') {
    // An X10 mouse report: three raw bytes follow the M.
    seq.mouse = true;
    seq.final = 'M';
    return bytes.size() < 6 ? Match::kIncomplete : Match::kAccepted;
  }
  return std::nullopt;
}

// Reads `bytes`, from the Escape on, as one control sequence: numbers parsed once, here.
Match read_sequence(std::string_view bytes, Sequence& seq) {
  seq = Sequence{};
  seq.intro = bytes[1];
  std::size_t k = 2;
  if (const std::optional<Match> odd = read_odd_sequence(bytes, seq)) return *odd;
  if (seq.intro == '[' && k < bytes.size() && std::string_view("<=>?").find(bytes[k]) != std::string_view::npos)
    seq.marker = bytes[k++];
  bool in_number = false;
  for (; k < bytes.size(); ++k) {
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (b >= '0' && b <= '9' && seq.intermediates.empty()) {
      if (!in_number) {
        in_number = true;
        next_number(seq);
      }
      int& p = seq.params[seq.count - 1];
      if (p < kTooBig) p = p * 10 + (b - '0');
      if (p >= kTooBig) seq.too_big = true;
    } else if ((b == ';' || b == ':') && seq.intermediates.empty()) {
      // An empty number counts as 0.
      if (!in_number) next_number(seq);
      in_number = false;
    } else if (b == '$' && seq.intro == '[' && seq.marker != '?') {
      // rxvt-unicode ends Shift-modified keys with $, which would otherwise be an intermediate;
      // after ESC [ ? it is one, in a mode report.
      seq.final = '$';
      return k + 1 == bytes.size() ? Match::kAccepted : Match::kRejected;
    } else if (b >= 0x20 && b <= 0x2F) {
      seq.intermediates += static_cast<char>(b);
    } else if (b >= 0x3C && b <= 0x3F && seq.intermediates.empty()) {
      // Private parameter bytes where no terminal puts them: read, and no key.
      seq.too_big = true;
    } else if (is_final(b)) {
      seq.final = static_cast<char>(b);
      return k + 1 == bytes.size() ? Match::kAccepted : Match::kRejected;
    } else {
      // No terminal breaks off a sequence; what is read so far is dropped, the byte is not.
      return Match::kRejected;
    }
  }
  return Match::kIncomplete;
}

// The modifiers a key was pressed with, as its sequence says: xterm puts 1 + Shift 1, Alt 2,
// Ctrl 4, Meta 8 in the key's second number (ESC [ 21 ; 3 ~, ESC [ 1 ; 5 P), or as the only or
// second one after SS3 (ESC O 5 P, ESC O 1 ; 2 P); rxvt-unicode changes the final ~ to ^ (Ctrl),
// $ (Shift) or @ (both).
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

Modifiers modifiers_of(const Sequence& seq) {
  Modifiers m;
  if (seq.final == '^' || seq.final == '@') m.ctrl = true;
  if (seq.final == '$' || seq.final == '@') m.shift = true;
  int xterm = 0;
  if (seq.intro == 'O')
    xterm = seq.count == 1 ? seq.param(0) : seq.param(1);
  else if (seq.count == 2)
    xterm = seq.param(1);
  if (xterm >= 1) {
    m.shift = m.shift || ((xterm - 1) & 1) != 0;
    m.alt = ((xterm - 1) & 2) != 0;
    m.ctrl = m.ctrl || ((xterm - 1) & 4) != 0;
  }
  return m;
}

// ESC [ n ~: the keys by their number. Modified forms are read as the plain key.
//   11..14  F1..F4 on rxvt-unicode, PuTTY, and screen and tmux in some set-ups
//   15      F5 on xterm, VTE, tmux, screen, rxvt-unicode
//   17..21  F6..F10 on all of them; 5 and 6 PgUp and PgDn
int16_t key_by_number(int n) {
  switch (n) {
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 5: return kPgUp;
    case 6: return kPgDn;
    default: return 0;
  }
}

// SS3 P..S (xterm, VTE, tmux, screen) and CSI 1 ; m P..S with a modifier: F1..F4.
int16_t key_by_letter(char final) {
  return final >= 'P' && final <= 'S' ? static_cast<int16_t>(kF1 + (final - 'P')) : 0;
}

// The key a whole sequence stands for, or 0. `after_escape`: an Escape was typed before it,
// which makes F10 Alt-F10 (rxvt-unicode sends Alt-F10 so) and leaves other keys as they are.
int16_t key_of(const Sequence& seq, bool after_escape) {
  if (seq.too_big || seq.mouse || seq.marker || !seq.intermediates.empty()) return 0;
  int16_t key = 0;
  if (seq.linux_key) {
    if (seq.final >= 'A' && seq.final <= 'E') key = static_cast<int16_t>(kF1 + (seq.final - 'A'));
  } else if (seq.intro == 'O') {
    if (seq.count <= 1 || (seq.count == 2 && seq.param(0) == 1)) key = key_by_letter(seq.final);
  } else if (seq.final == '~') {
    if (seq.count == 1 || seq.count == 2) key = key_by_number(seq.param(0));
  } else if (seq.final == '^' || seq.final == '$' || seq.final == '@') {
    if (seq.count == 1) key = key_by_number(seq.param(0));
  } else if (seq.count == 2 && seq.param(0) == 1) {
    key = key_by_letter(seq.final);
  }
  if (key == kF10 && (after_escape || modifiers_of(seq).alt)) return kAltF10;
  return key;
}

// Escape then one key: Alt-Q as Alt sends it (xterm with metaSendsEscape, VTE, tmux, screen,
// Linux, rxvt-unicode; Q with Shift or Caps Lock), and the stand-ins for the function keys.
int16_t key_after_escape(std::uint8_t byte) {
  if (byte == 'q' || byte == 'Q') return kAltQ;
  if (byte >= '1' && byte <= '8') return static_cast<int16_t>(kF1 + (byte - '1'));
  if (byte == '0') return kAltF10;
  return 0;
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, Time now) {
  tick(now);
  last_ = now;
  step(byte);
}

void KeyDecoder::feed(std::string_view bytes, Time now) {
  for (char c : bytes) feed(static_cast<std::uint8_t>(c), now);
}

void KeyDecoder::tick(Time now) {
  if (state_ != State::kGround && now - last_ >= kEscapeWait) reset();
}

std::optional<KeyDecoder::Time> KeyDecoder::deadline() const {
  if (state_ == State::kGround) return std::nullopt;
  return last_ + kEscapeWait;
}

void KeyDecoder::reset() {
  state_ = State::kGround;
  meta_ = false;
  seq_.clear();
  too_long_ = false;
}

std::optional<KeyDecoder::ModeReport> KeyDecoder::mode_report() {
  auto r = report_;
  report_.reset();
  return r;
}

bool KeyDecoder::take_device_attributes() {
  bool seen = device_attributes_;
  device_attributes_ = false;
  return seen;
}

void KeyDecoder::use_single_bytes(const std::array<char32_t, 128>& high) { high_ = high; }

std::optional<std::uint8_t> KeyDecoder::next() {
  if (out_.empty()) return std::nullopt;
  std::uint8_t b = out_.front();
  out_.pop_front();
  return b;
}

void KeyDecoder::key(int16_t code) {
  if (code >= 128) {
    out_.push_back(0);
    out_.push_back(scan_code(code));
  } else {
    out_.push_back(static_cast<std::uint8_t>(code));
  }
}

void KeyDecoder::step(std::uint8_t byte) {
  switch (state_) {
    case State::kGround: ground(byte); return;
    case State::kEscape: after_escape(byte); return;
    case State::kSequence: in_sequence(byte); return;
    case State::kUtf8: utf8_continue(byte); return;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte == 0x1B) {
    state_ = State::kEscape;
    meta_ = false;
    seq_.assign(1, '\033');
    return;
  }
  if (byte >= 0x80) {
    if (high_)
      character((*high_)[byte - 0x80]);
    else
      start_utf8(byte, true);
    return;
  }
  switch (byte) {
    case 0:  // Ctrl-Space: a 0 would announce an extended key
      return;
    case '\r':
    case '\n': key(kEnter); return;
    case 0x7F: key(kBackspace); return;
    default: out_.push_back(byte);
  }
}

void KeyDecoder::after_escape(std::uint8_t byte) {
  if (byte == 0x1B) {
    // Escape twice: the second may begin a key sequence that the first makes an Alt key.
    meta_ = true;
    return;
  }
  if (byte == '[' || byte == 'O') {
    seq_ += static_cast<char>(byte);
    state_ = State::kSequence;
    return;
  }
  reset();
  if (byte >= 0x80) {
    // A character typed with Alt gives nothing.
    if (!high_) start_utf8(byte, false);
    return;
  }
  if (int16_t k = key_after_escape(byte)) key(k);
}

void KeyDecoder::in_sequence(std::uint8_t byte) {
  // Past the longest sequence only its last byte is kept: the ones it replaces were parameters
  // like it, and what matters is where the sequence ends.
  if (seq_.size() >= kLongestSequence) {
    too_long_ = true;
    seq_.back() = static_cast<char>(byte);
  } else {
    seq_ += static_cast<char>(byte);
  }
  Sequence seq;
  switch (read_sequence(seq_, seq)) {
    case Match::kIncomplete: return;
    case Match::kRejected:
      reset();
      step(byte);
      return;
    case Match::kAccepted: break;
  }
  const bool meta = meta_, too_long = too_long_;
  reset();
  if (too_long) return;
  if (seq.intro == '[' && seq.marker == '?' && seq.intermediates == "$" && seq.final == 'y' && seq.count == 2 &&
      !seq.too_big) {
    report_ = ModeReport{seq.param(0), seq.param(1)};
    return;
  }
  if (seq.intro == '[' && seq.marker == '?' && seq.final == 'c') {
    device_attributes_ = true;
    return;
  }
  if (int16_t k = key_of(seq, meta)) key(k);
}

void KeyDecoder::start_utf8(std::uint8_t lead, bool keep) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    utf8_len_ = 2;
    cp_ = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    utf8_len_ = 3;
    cp_ = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    utf8_len_ = 4;
    cp_ = lead & 0x07;
  } else {
    return;  // a stray continuation or a byte UTF-8 never uses
  }
  utf8_left_ = utf8_len_ - 1;
  utf8_keep_ = keep;
  state_ = State::kUtf8;
}

void KeyDecoder::utf8_continue(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    reset();
    step(byte);
    return;
  }
  cp_ = (cp_ << 6) | (byte & 0x3F);
  if (--utf8_left_ > 0) return;
  reset();
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = cp_ >= kLeast[utf8_len_] && cp_ <= 0x10FFFF && (cp_ < 0xD800 || cp_ > 0xDFFF);
  if (!valid || !utf8_keep_) return;
  character(cp_);
}

void KeyDecoder::character(char32_t cp) {
  // A glyph the console shows for a control code (♪ for 13, say) must not act as that key.
  auto code = unicode_to_cp437(cp);
  if (code && *code >= 0x80) out_.push_back(*code);
}

}  // namespace velk
