#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "platform/terminal_setup.h"
#include "platform/terminfo.h"

namespace velk {
namespace {

using std::chrono::milliseconds;
using Time = KeyDecoder::Time;

const Time t0{std::chrono::seconds(1000)};

// The keyboard bytes of an extended key.
std::string ext(int16_t key) { return std::string(1, '\0') + static_cast<char>(scan_code(key)); }

// The loop asks whether there is a byte, not what its value is, so the zero that starts an
// extended key does not end it. It also empties the decoder, so a second drain shows just what
// came later.
std::string drain(KeyDecoder& d) {
  std::string out;
  while (auto b = d.next()) out += static_cast<char>(*b);
  return out;
}

std::string decode(const std::string& in) {
  KeyDecoder d;
  // All bytes carry the same time, so no wait can run out inside the input.
  d.feed(in, t0);
  return drain(d);
}

// One byte at a time, 10 ms apart, collecting output as it appears.
std::string decode_split(const std::string& in) {
  KeyDecoder d;
  std::string out;
  Time t = t0;
  for (char c : in) {
    // The cast keeps bytes such as \xC3 from turning negative where char is signed.
    d.feed(static_cast<std::uint8_t>(c), t);
    out += drain(d);
    // The step must stay below kEscapeWait, or the decoder would drop the sequences halfway.
    t += milliseconds(10);
  }
  return out;
}

struct Case {
  std::string from;
  // Input and output are std::string because they may hold zero bytes, which would end a C string
  // early.
  std::string in;
  std::string out;
};

// What terminals send for the keys the system uses, as their terminfo entries say (read through
// the terminfo library): the function keys, PgUp and PgDn, and where the entry follows xterm's
// scheme for modifiers (kf13..kf63: Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift with F1..F12), each
// modified form: the plain key, except Alt with F10. F11 and F12 are no keys of the system.
const std::vector<Case>& terminfo_cases() {
  static const std::vector<Case> cases = [] {
    std::vector<Case> out;
    for (const char* term : {"xterm-256color", "tmux-256color", "screen", "screen-256color", "linux", "rxvt-unicode",
                             "putty", "vt220", "vte-256color", "gnome-256color", "konsole", "st-256color"}) {
      std::optional<Terminfo> entry = Terminfo::load(term, -1);
      if (!entry) continue;
      auto add = [&](const std::string& cap, std::string want) {
        if (std::optional<std::string> seq = entry->str(cap.c_str()))
          out.push_back({std::string(term) + " " + cap, *seq, std::move(want)});
      };
      add("kpp", ext(kPgUp));
      add("knp", ext(kPgDn));
      const bool xterm_scheme = entry->str("kf58").has_value();
      for (int n = 1; n <= (xterm_scheme ? 63 : 20); ++n) {
        const int f = (n - 1) % 12 + 1;
        const int group = (n - 1) / 12;  // 0 plain, 1 Shift, 2 Ctrl, 3 Ctrl-Shift, 4 Alt, 5 Alt-Shift
        std::string want;
        if (xterm_scheme ? f <= 10 : n <= 10) want = ext(static_cast<int16_t>(kF1 + f - 1));
        if (xterm_scheme && f == 10 && group >= 4) want = ext(kAltF10);
        add("kf" + std::to_string(n), want);
      }
    }
    return out;
  }();
  return cases;
}

// What no terminfo entry says: modifiers beyond its scheme, rxvt-unicode's, and Alt as an
// Escape prefix.
const std::vector<Case>& family_cases() {
  static const std::vector<Case> cases = {
      {"xterm Ctrl-Alt-F10", "\033[21;7~", ext(kAltF10)},
      {"xterm Meta-F10 is F10", "\033[21;9~", ext(kF10)},
      {"xterm Shift-PgDn", "\033[6;2~", ext(kPgDn)},
      {"xterm Ctrl-PgUp", "\033[5;5~", ext(kPgUp)},
      {"xterm metaSendsEscape Alt-Q", "\033q", ext(kAltQ)},
      {"VTE Alt-Shift-Q", "\033Q", ext(kAltQ)},
      {"linux Alt-Q", "\033q", ext(kAltQ)},
      {"rxvt-unicode Alt-F10", "\033\033[21~", ext(kAltF10)},
      {"rxvt-unicode Ctrl-F1", "\033[11^", ext(kF1)},
      {"rxvt-unicode Shift-F6", "\033[17$", ext(kF6)},
      {"rxvt-unicode Ctrl-Shift-F10", "\033[21@", ext(kF10)},
      {"rxvt-unicode Ctrl-PgUp", "\033[5^", ext(kPgUp)},
      {"SS3 with its modifier alone", "\033O3S", ext(kF4)},
  };
  return cases;
}

// Escape typed before a key, where the function keys are not the program's to have.
const std::vector<Case>& escape_cases() {
  // An octal escape takes at most three digits, so "\0331" is Escape followed by the character 1.
  // A second Escape does not cancel the first: "\033\033q" still gives Alt-Q, and before F10 it
  // gives Alt-F10, but F1 and PgDn pass unchanged.
  static const std::vector<Case> cases = {
      {"Esc 1", "\0331", ext(kF1)},
      {"Esc 2", "\0332", ext(kF2)},
      {"Esc 3", "\0333", ext(kF3)},
      {"Esc 4", "\0334", ext(kF4)},
      {"Esc 5", "\0335", ext(kF5)},
      {"Esc 6", "\0336", ext(kF6)},
      {"Esc 7", "\0337", ext(kF7)},
      {"Esc 8", "\0338", ext(kF8)},
      {"Esc 0", "\0330", ext(kAltF10)},
      {"Esc 9 is nothing", "\0339", ""},
      {"Esc q", "\033q", ext(kAltQ)},
      {"Esc Q", "\033Q", ext(kAltQ)},
      {"Esc F10 (xterm)", "\033\033[21~", ext(kAltF10)},
      {"Esc Esc q", "\033\033q", ext(kAltQ)},
      {"Esc F1 stays F1", "\033\033OP", ext(kF1)},
      {"Esc PgDn stays PgDn", "\033\033[6~", ext(kPgDn)},
      {"Esc then a letter is an Alt letter: nothing", "\033a", ""},
      {"Esc then a non-ASCII letter: nothing, whole", "\033\xC3\xA9", ""},
      {"Esc Enter: nothing", "\033\r", ""},
  };
  return cases;
}

// Typed characters and control keys.
const std::vector<Case>& typed_cases() {
  static const std::vector<Case> cases = {
      {"ASCII", "Pat 72.1", "Pat 72.1"},
      {"CR is Enter", "\r", "\r"},
      {"LF is Enter", "\n", "\r"},
      {"DEL is Backspace", "\x7f", "\b"},
      {"^H is Backspace", "\b", "\b"},
      {"Tab", "\t", "\t"},
      {"Ctrl-C", "\x03", "\x03"},
      {"Ctrl-Z", "\x1a", "\x1a"},
      {"Ctrl-\\", "\x1c", "\x1c"},
      {"Ctrl-Space would announce an extended key", std::string(1, '\0') + "a", "a"},
      {"E acute", "\xC3\x89", "\x90"},
      {"e acute", "\xC3\xA9", "\x82"},
      {"n tilde", "\xC3\xB1", "\xA4"},
      {"shade block (3 bytes)", "\xE2\x96\x93", "\xB2"},
      {"no-break space", "\xC2\xA0", "\xFF"},
      {"euro sign has no code",
       "\xE2\x82\xAC"
       "a",
       "a"},
      {"emoji has no code",
       "\xF0\x9F\x98\x80"
       "a",
       "a"},
      {"note glyph is not Enter",
       "\xE2\x99\xAA"
       "a",
       "a"},
      {"house glyph is not DEL",
       "\xE2\x8C\x82"
       "a",
       "a"},
      {"stray continuation",
       "\x80"
       "a",
       "a"},
      {"cut-short character",
       "\xC3"
       "a",
       "a"},
      {"overlong encoding",
       "\xC0\x80\xE0\x80\xAF"
       "a",
       "a"},
      {"encoded surrogate",
       "\xED\xA0\x80"
       "a",
       "a"},
  };
  return cases;
}

// Complete sequences that mean no key of the system: nothing of them may be typed.
const std::vector<Case>& swallowed_cases() {
  // An X10 mouse report has three raw bytes after the M, and they must be counted off whatever
  // their values; otherwise \xE0 would start a character and eat the z that follows. In the last
  // two rows the byte that cuts the sequence keeps its own meaning: \r is still Enter, and Escape
  // starts a new sequence.
  static const std::vector<Case> cases = {
      {"arrow", "\033[A", ""},
      {"arrow, application mode", "\033OA", ""},
      {"modified arrow", "\033[1;5C", ""},
      {"Home", "\033[1~", ""},
      {"F11", "\033[23~", ""},
      {"keypad Enter", "\033OM", ""},
      {"SGR mouse report", "\033[<0;12;5M", ""},
      {"X10 mouse report", "\033[M !!", ""},
      {"X10 mouse report with high bytes", "\033[M\xE0\xFF\xC3", ""},
      {"bracketed paste start", "\033[200~", ""},
      {"focus in", "\033[I", ""},
      {"rxvt-unicode Shift-Insert", "\033[2$", ""},
      {"cursor position report", "\033[25;80R", ""},
      {"device attributes", "\033[?1;2c", ""},
      {"linux F6 form", "\033[[F", ""},
      {"overlong sequence", "\033[" + std::string(100, '1') + "~", ""},
      {"sequence cut by a control byte", "\033[2\r", "\r"},
      {"sequence cut by another Escape", "\033[1\033OP", ext(kF1)},
  };
  return cases;
}

void check_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share the same two checks.
    SCOPED_TRACE(c.from);
    // A typed character after it shows nothing leaked and the decoder is ready for more.
    EXPECT_EQ(decode(c.in + "z"), c.out + "z");
    // Arriving in pieces must change nothing, because a read may end in the middle of a sequence.
    EXPECT_EQ(decode_split(c.in + "z"), c.out + "z");
  }
}

TEST(KeyDecoder, TheKeysTerminfoEntriesName) {
  ASSERT_GT(terminfo_cases().size(), 100u) << "the terminfo entries were not found";
  check_all(terminfo_cases());
}

TEST(KeyDecoder, KeysBeyondTerminfo) { check_all(family_cases()); }

TEST(KeyDecoder, EscapeFallbacks) { check_all(escape_cases()); }

TEST(KeyDecoder, TypedCharacters) { check_all(typed_cases()); }

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) { check_all(swallowed_cases()); }

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(decode("\033OP\033[6~ab\033[21;3~\033q"), ext(kF1) + ext(kPgDn) + "ab" + ext(kAltF10) + ext(kAltQ));
}

TEST(KeyDecoder, NothingComesOfAnUnfinishedSequence) {
  for (const Case& c : terminfo_cases()) {
    if (c.out.empty()) continue;
    SCOPED_TRACE(c.from);
    KeyDecoder d;
    d.feed(std::string_view(c.in).substr(0, c.in.size() - 1), t0);
    EXPECT_EQ(drain(d), "");
    EXPECT_EQ(d.deadline(), t0 + KeyDecoder::kEscapeWait);
  }
}

TEST(KeyDecoder, LoneEscapeIsAPrefixUntilItsWaitEnds) {
  struct Timing {
    milliseconds after;
    std::string out;
  };
  const milliseconds wait = KeyDecoder::kEscapeWait;
  // The wait ends at its exact length: one millisecond less still gives Alt-Q, the full wait gives
  // a plain q. No tick is called, so feed itself has to notice that the time is up.
  for (const Timing& t : {Timing{milliseconds(0), ext(kAltQ)}, Timing{wait - milliseconds(1), ext(kAltQ)},
                          Timing{wait, "q"}, Timing{wait + milliseconds(1), "q"}}) {
    SCOPED_TRACE(t.after.count());
    KeyDecoder d;
    d.feed(0x1B, t0);
    d.feed('q', t0 + t.after);
    EXPECT_EQ(drain(d), t.out);
  }
}

TEST(KeyDecoder, TickDropsTheEscapeExactlyAtItsDeadline) {
  KeyDecoder d;
  EXPECT_EQ(d.deadline(), std::nullopt);
  d.feed(0x1B, t0);
  ASSERT_EQ(d.deadline(), t0 + KeyDecoder::kEscapeWait);
  d.tick(t0 + KeyDecoder::kEscapeWait - milliseconds(1));
  EXPECT_TRUE(d.deadline().has_value());
  d.tick(t0 + KeyDecoder::kEscapeWait);
  EXPECT_EQ(d.deadline(), std::nullopt);
  EXPECT_EQ(drain(d), "");
  // With the Escape gone this is a typed 1; behind a waiting Escape it would be F1.
  d.feed('1', t0 + KeyDecoder::kEscapeWait);
  EXPECT_EQ(drain(d), "1");
}

TEST(KeyDecoder, WaitCountsFromTheLastByteOfASlowSequence) {
  KeyDecoder d;
  Time t = t0;
  for (char c : std::string("\033[21;3~")) {
    d.feed(static_cast<std::uint8_t>(c), t);
    // The seven bytes put the last one 6 x (kEscapeWait - 1 ms) after the Escape, yet no single
    // gap reaches the wait.
    t += KeyDecoder::kEscapeWait - milliseconds(1);
  }
  EXPECT_EQ(drain(d), ext(kAltF10));
}

TEST(KeyDecoder, AStalledSequenceIsDroppedAndWhatFollowsIsTyped) {
  KeyDecoder d;
  d.feed("\033[2", t0);
  // Joined to the bytes before it this would be F10, "\033[21~". It arrives just as the wait ends,
  // so the start is dropped and both characters are typed.
  d.feed("1~", t0 + KeyDecoder::kEscapeWait);
  EXPECT_EQ(drain(d), "1~");
}

TEST(KeyDecoder, ResetForgetsAnUnfinishedSequence) {
  KeyDecoder d;
  d.feed("\033[21;", t0);
  d.reset();
  EXPECT_EQ(d.deadline(), std::nullopt);
  // Had the start survived the reset, these two bytes would complete Alt-F10.
  d.feed("3~", t0);
  EXPECT_EQ(drain(d), "3~");
}

// Typed on a single-byte set, a character is its own byte, not half of a UTF-8 one.
TEST(KeyDecoder, BytesTypedOnLatin1AreItsCharacters) {
  KeyDecoder d;
  d.use_single_bytes(high_bytes_in("ISO-8859-1"));
  auto t = KeyDecoder::Clock::now();
  d.feed("\xE9\xC9\xC3\x89x", t);  // é É, then what UTF-8 would read as É, then x
  std::string got;
  while (auto b = d.next()) got += static_cast<char>(*b);
  // é is 0x82 in code page 437, É 0x90 (Alt-Q's code, as on the original keyboard); Ã has no
  // code and the control 0x89 is nothing.
  EXPECT_EQ(got, "\x82\x90x");
}

// The terminal's answers to the program's questions arrive among the keys and are not keys.

TEST(KeyReports, AModeReportIsKeptAndGivesNoKey) {
  struct Report {
    const char* bytes;
    int mode, value;
  };
  const Report cases[] = {{"\033[?1036;2$y", 1036, 2}, {"\033[?1036;1$y", 1036, 1}, {"\033[?25;0$y", 25, 0}};
  for (const Report& c : cases) {
    KeyDecoder d;
    auto t = KeyDecoder::Clock::now();
    d.feed(std::string("a") + c.bytes + "b", t);
    EXPECT_EQ(drain(d), "ab") << c.bytes;
    auto r = d.mode_report();
    ASSERT_TRUE(r.has_value()) << c.bytes;
    EXPECT_EQ(r->mode, c.mode);
    EXPECT_EQ(r->value, c.value);
    EXPECT_FALSE(d.mode_report().has_value());
  }
}

TEST(KeyReports, RxvtShiftedKeysStillEndInADollar) {
  KeyDecoder d;
  auto t = KeyDecoder::Clock::now();
  d.feed("\033[17$y", t);  // Shift-F6 on rxvt-unicode, then a y typed
  std::string got = drain(d);
  EXPECT_EQ(got, std::string("\0\x40y", 3));
  EXPECT_FALSE(d.mode_report().has_value());
}

}  // namespace
}  // namespace velk
