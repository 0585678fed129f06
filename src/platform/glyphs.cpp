#include "platform/glyphs.h"

#include <array>

#include "console/cp437.h"

namespace velk {
namespace {

// Code page 437 as plain ASCII: letters lose their accents, lines become + - | =, blocks #.
constexpr std::string_view kAscii =
    " *******#o#*****"   // 00: faces, suits, bullets, notes
    "><|!PS-|^v><L-^v"   // 10: arrows and signs
    " !\"#$%&'()*+,-./"  // 20
    "0123456789:;<=>?"   // 30
    "@ABCDEFGHIJKLMNO"   // 40
    "PQRSTUVWXYZ[\\]^_"  // 50
    "`abcdefghijklmno"   // 60
    "pqrstuvwxyz{|}~^"   // 70
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--?\?!<>"  // A0
    "###|++++++|+++++"   // B0: shades and lines
    "++++-++++++++=++"   // C0
    "+++++++++++#####"   // D0: lines and blocks
    "aBGpSsutFOOd8fen"   // E0: Greek and signs
    "=+><()/~o..vn2# ";  // F0
static_assert(kAscii.size() == 256);

// A glyph's place in the VT100 line-drawing set, which terminfo's acsc maps to the terminal's own
// bytes. Only single lines exist there.
struct Drawing {
  std::uint8_t code;
  char vt100;
};
constexpr Drawing kDrawing[] = {
    {0xB3, 'x'}, {0xBA, 'x'},                                                      // vertical
    {0xC4, 'q'}, {0xCD, 'q'},                                                      // horizontal
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},                            // top left
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'},                            // top right
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD4, 'm'}, {0xD3, 'm'},                            // bottom left
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'},                            // bottom right
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},                            // tee right
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},                            // tee left
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},                            // tee down
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},                            // tee up
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD8, 'n'}, {0xD7, 'n'},                            // cross
    {0xB0, 'h'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, '0'},                            // shades, block
    {0x04, '`'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'},  // symbols
    {0x9C, '}'}, {0xFA, '~'}, {0xF9, '~'}, {0x1A, '+'}, {0x1B, ','}, {0x18, '-'}, {0x19, '.'},
};

// The terminal's byte for a VT100 line-drawing character, from acsc's pairs.
std::optional<char> drawn(std::string_view acsc, char vt100) {
  for (std::size_t k = 0; k + 1 < acsc.size(); k += 2)
    if (acsc[k] == vt100) return acsc[k + 1];
  return std::nullopt;
}

}  // namespace

char nearest_ascii(std::uint8_t code) { return kAscii[code]; }

GlyphTable utf8_glyphs() {
  GlyphTable t;
  for (int code = 0; code < 256; ++code) {
    t[code].bytes.clear();
    append_utf8(t[code].bytes, cp437_to_unicode(static_cast<std::uint8_t>(code)));
  }
  return t;
}

GlyphTable glyphs_for(const Encoder& encode, std::string_view acsc) {
  GlyphTable t;
  for (int code = 0; code < 256; ++code) {
    char32_t cp = cp437_to_unicode(static_cast<std::uint8_t>(code));
    Glyph& g = t[code];
    if (cp < 0x80) {
      g.bytes = std::string(1, static_cast<char>(cp));
      continue;
    }
    if (auto bytes = encode(cp)) {
      g.bytes = *bytes;
      continue;
    }
    g.bytes = std::string(1, nearest_ascii(static_cast<std::uint8_t>(code)));
    for (const Drawing& d : kDrawing) {
      if (d.code != code) continue;
      if (auto c = drawn(acsc, d.vt100)) g = Glyph{std::string(1, *c), true};
      break;
    }
  }
  return t;
}

}  // namespace velk
