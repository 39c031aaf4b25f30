// The glyph tables of the terminal device. The ASCII stand-ins keep the
// shape readable (corners become '+', shades '#', accented letters their base
// letter); the line-drawing letters are those of the VT100 alternate set that
// ncurses maps through acs_map.

#include "terminal/cell_glyphs.hpp"

#include <string_view>

#include "base/cp437.hpp"

namespace hued {

namespace {

// Stand-ins for 0x00-0x1F and 0x80-0xFF, sixteen to a line.
constexpr std::string_view kAsciiLow =
    " oov****ooomfdd*"
    "><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

// The line-drawing letter of each shape and the bytes drawn with it.
struct LineDrawingShape {
  char letter;
  std::string_view bytes;
};
constexpr LineDrawingShape kLineDrawing[] = {
    {'l', "\xDA\xC9\xD5\xD6"},  // upper left corners
    {'k', "\xBF\xBB\xB8\xB7"},  // upper right corners
    {'m', "\xC0\xC8\xD4\xD3"},  // lower left corners
    {'j', "\xD9\xBC\xBE\xBD"},  // lower right corners
    {'q', "\xC4\xCD"},          // horizontal lines
    {'x', "\xB3\xBA"},          // vertical lines
    {'t', "\xC3\xCC\xC6\xC7"},  // tees pointing right
    {'u', "\xB4\xB9\xB5\xB6"},  // tees pointing left
    {'v', "\xC1\xCA\xCF\xD0"},  // tees pointing up
    {'w', "\xC2\xCB\xD1\xD2"},  // tees pointing down
    {'n', "\xC5\xCE\xD8\xD7"},  // crossings
    {'a', "\xB0\xB1\xB2"},      // shades
    {'0', "\xDB"},              // full block
    {'f', "\xF8"},              // degree
    {'g', "\xF1"},              // plus-minus
    {'y', "\xF3"},              // less or equal
    {'z', "\xF2"},              // greater or equal
    {'{', "\xE3"},              // pi
    {'}', "\x9C"},              // pound
    {'~', "\xF9\xFA"},          // bullets
    {'`', "\x04"},              // diamond
    {',', "\x1B"},              // arrows: left, right, up, down
    {'+', "\x1A"},
    {'-', "\x18"},
    {'.', "\x19"},
};

char LineDrawingLetterOf(uint8_t byte) {
  for (const LineDrawingShape& shape : kLineDrawing) {
    if (shape.bytes.find(static_cast<char>(byte)) != std::string_view::npos) return shape.letter;
  }
  return 0;
}

}  // namespace

char32_t Utf8GlyphOf(uint8_t byte) {
  return kCp437Glyphs[byte];
}

NarrowGlyph NarrowGlyphOf(uint8_t byte) {
  NarrowGlyph glyph;
  glyph.lineDrawing = LineDrawingLetterOf(byte);
  if (byte < 0x20) {
    glyph.ascii = kAsciiLow[byte];
  } else if (byte == 0x7F) {
    glyph.ascii = '^';
  } else if (byte < 0x80) {
    glyph.ascii = static_cast<char>(byte);
  } else {
    glyph.ascii = kAsciiHigh[byte - 0x80];
  }
  return glyph;
}

}  // namespace hued
