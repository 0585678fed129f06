#include "platform/key_decoder.h"

#include <array>

#include "console/cp437.h"
#include "console/keys.h"

namespace velk {
namespace {

struct Sequence {
  std::string_view bytes;
  int16_t key;
  std::string_view sent_by;
};

// Every sequence that means a key of the system; terminfo is not consulted, since it is wrong or
// silent about several of these. Modified forms (ESC [ 15;2 ~, ESC [ 1;5 P, rxvt's ESC [ 15 ^)
// are read as the plain key, except that Alt on F10 makes it Alt-F10 (see base_of below).
constexpr std::array<Sequence, 34> kSequences = {{
    {"\033OP", kF1, "xterm, VTE, tmux, screen"},
    {"\033OQ", kF2, "xterm, VTE, tmux, screen"},
    {"\033OR", kF3, "xterm, VTE, tmux, screen"},
    {"\033OS", kF4, "xterm, VTE, tmux, screen"},
    {"\033[11~", kF1, "rxvt-unicode; screen and tmux in some set-ups; PuTTY"},
    {"\033[12~", kF2, "rxvt-unicode; screen and tmux in some set-ups; PuTTY"},
    {"\033[13~", kF3, "rxvt-unicode; screen and tmux in some set-ups; PuTTY"},
    {"\033[14~", kF4, "rxvt-unicode; screen and tmux in some set-ups; PuTTY"},
    {"\033[[A", kF1, "Linux console"},
    {"\033[[B", kF2, "Linux console"},
    {"\033[[C", kF3, "Linux console"},
    {"\033[[D", kF4, "Linux console"},
    {"\033[[E", kF5, "Linux console"},
    {"\033[15~", kF5, "xterm, VTE, tmux, screen, rxvt-unicode"},
    {"\033[17~", kF6, "all of them"},
    {"\033[18~", kF7, "all of them"},
    {"\033[19~", kF8, "all of them"},
    {"\033[20~", kF9, "all of them"},
    {"\033[21~", kF10, "all of them"},
    {"\033[5~", kPgUp, "all of them"},
    {"\033[6~", kPgDn, "all of them"},
    {"\033[21;3~", kAltF10, "xterm, VTE, tmux (terminfo kf58 where it has one)"},
    {"\033\033[21~", kAltF10, "rxvt-unicode; and Escape then F10 anywhere"},
    {"\033q", kAltQ, "Alt as an Escape prefix (xterm with metaSendsEscape, VTE, tmux, screen, Linux, rxvt-unicode)"},
    {"\033Q", kAltQ, "the same with Shift or Caps Lock"},
    // Escape then a key, for desktops and terminals that keep the function keys to themselves.
    {"\0331", kF1, "Escape then 1"},
    {"\0332", kF2, "Escape then 2"},
    {"\0333", kF3, "Escape then 3"},
    {"\0334", kF4, "Escape then 4"},
    {"\0335", kF5, "Escape then 5"},
    {"\0336", kF6, "Escape then 6"},
    {"\0337", kF7, "Escape then 7"},
    {"\0338", kF8, "Escape then 8"},
    {"\0330", kAltF10, "Escape then 0"},
}};

std::optional<int16_t> lookup(std::string_view bytes) {
  for (const Sequence& s : kSequences)
    if (s.bytes == bytes) return s.key;
  return std::nullopt;
}

bool is_number(std::string_view s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A modified key's sequence as the plain key sends it, and whether Alt was among the modifiers.
// xterm puts the modifier in a second parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8), some SS3
// forms in the only one; rxvt-unicode changes the final ~ to ^ (Ctrl), $ (Shift) or @ (both).
std::optional<std::string> base_of(std::string_view seq, bool& alt) {
  if (seq.size() < 4) return std::nullopt;
  std::string_view intro = seq.substr(0, 2);
  char final = seq.back();
  std::string_view params = seq.substr(2, seq.size() - 3);
  if (intro == "\033O") {
    if (!is_number(params)) return std::nullopt;
    alt = ((std::stoi(std::string(params)) - 1) & 2) != 0;
    return "\033O" + std::string(1, final);
  }
  if (intro != "\033[") return std::nullopt;
  if (final == '^' || final == '$' || final == '@') {
    if (!is_number(params)) return std::nullopt;
    return "\033[" + std::string(params) + "~";
  }
  std::size_t semi = params.find(';');
  if (semi == std::string_view::npos) return std::nullopt;
  std::string_view number = params.substr(0, semi);
  std::string_view mod = params.substr(semi + 1);
  if (!is_number(number) || !is_number(mod)) return std::nullopt;
  alt = ((std::stoi(std::string(mod)) - 1) & 2) != 0;
  if (final == '~') return "\033[" + std::string(number) + "~";
  if (number == "1" && final >= 'A' && final <= 'Z') return "\033O" + std::string(1, final);
  return std::nullopt;
}

constexpr std::size_t kLongestSequence = 32;

// ESC [ ? mode ; value $ y
std::optional<KeyDecoder::ModeReport> parse_mode_report(std::string_view seq) {
  if (!seq.starts_with("\033[?") || !seq.ends_with("$y")) return std::nullopt;
  std::string_view body = seq.substr(3, seq.size() - 5);
  std::size_t semi = body.find(';');
  if (semi == std::string_view::npos) return std::nullopt;
  std::string_view mode = body.substr(0, semi), value = body.substr(semi + 1);
  if (!is_number(mode) || !is_number(value)) return std::nullopt;
  return KeyDecoder::ModeReport{std::stoi(std::string(mode)), std::stoi(std::string(value))};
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
    case State::kGround:
      ground(byte);
      return;
    case State::kEscape:
      after_escape(byte);
      return;
    case State::kCsi:
      if (seq_ == "\033[" && byte == '[') {
        add_to_sequence(byte);
        state_ = State::kLinuxKey;
      } else if (byte == '$' && seq_.rfind("\033[?", 0) != 0) {
        // rxvt-unicode ends Shift-modified keys with $, which would otherwise be an intermediate;
        // after ESC [ ? it is one, in a mode report.
        add_to_sequence(byte);
        complete_sequence();
      } else if (byte >= 0x20 && byte <= 0x3F) {
        add_to_sequence(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        add_to_sequence(byte);
        if (seq_ == "\033[M") {
          // An X10 mouse report: three raw bytes follow the M.
          state_ = State::kMouse;
          mouse_left_ = 3;
        } else {
          complete_sequence();
        }
      } else {
        // No terminal breaks off a sequence; what is read so far is dropped, the byte is not.
        reset();
        step(byte);
      }
      return;
    case State::kSs3:
      if (byte >= 0x20 && byte <= 0x3F) {
        add_to_sequence(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        add_to_sequence(byte);
        complete_sequence();
      } else {
        reset();
        step(byte);
      }
      return;
    case State::kLinuxKey:
      if (byte >= 0x40 && byte <= 0x7E) {
        add_to_sequence(byte);
        complete_sequence();
      } else {
        reset();
        step(byte);
      }
      return;
    case State::kMouse:
      if (--mouse_left_ == 0) reset();
      return;
    case State::kUtf8:
      utf8_continue(byte);
      return;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte == 0x1B) {
    state_ = State::kEscape;
    meta_ = false;
    seq_ = "\033";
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
    case '\n':
      key(kEnter);
      return;
    case 0x7F:
      key(kBackspace);
      return;
    default:
      out_.push_back(byte);
  }
}

void KeyDecoder::after_escape(std::uint8_t byte) {
  if (byte == 0x1B) {
    // Escape twice: the second may begin a key sequence that the first makes an Alt key.
    meta_ = true;
    return;
  }
  if (byte == '[') {
    add_to_sequence(byte);
    state_ = State::kCsi;
    return;
  }
  if (byte == 'O') {
    add_to_sequence(byte);
    state_ = State::kSs3;
    return;
  }
  reset();
  if (byte >= 0x80) {
    // A character typed with Alt gives nothing.
    if (!high_) start_utf8(byte, false);
    return;
  }
  std::string two = "\033";
  two += static_cast<char>(byte);
  if (auto k = lookup(two)) key(*k);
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

void KeyDecoder::add_to_sequence(std::uint8_t byte) {
  if (seq_.size() >= kLongestSequence) {
    too_long_ = true;
    return;
  }
  seq_ += static_cast<char>(byte);
}

void KeyDecoder::complete_sequence() {
  std::string seq = seq_;
  bool meta = meta_;
  bool too_long = too_long_;
  reset();
  if (too_long) return;
  if (auto r = parse_mode_report(seq)) {
    report_ = r;
    return;
  }
  if (seq.starts_with("\033[?") && seq.ends_with("c")) {
    device_attributes_ = true;
    return;
  }
  if (meta) {
    if (auto k = lookup("\033" + seq)) {
      key(*k);
      return;
    }
  }
  std::optional<int16_t> k = lookup(seq);
  bool alt = meta;
  if (!k) {
    bool modified_alt = false;
    if (auto base = base_of(seq, modified_alt)) k = lookup(*base);
    alt = alt || modified_alt;
  }
  if (!k) return;
  key(*k == kF10 && alt ? static_cast<int16_t>(kAltF10) : *k);
}

}  // namespace velk
