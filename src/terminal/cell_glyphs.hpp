// How each code page 437 byte is drawn on a terminal. In a UTF-8 locale every
// byte is its PC glyph; elsewhere the box and shade characters use the
// terminal's line-drawing set and everything else an ASCII look-alike. Either
// way a cell never sends a control character: a byte is always a picture.

#pragma once

#include <cstdint>

namespace hued {

// The character that draws `byte` where the terminal speaks UTF-8 (0x00 is a
// blank).
char32_t Utf8GlyphOf(uint8_t byte);

// Where the terminal cannot show the PC glyphs: the line-drawing letter
// (as in ACS_ULCORNER = 'l') when the terminal's alternate set has the shape,
// else 0; and a printable ASCII character that stands in for it everywhere.
struct NarrowGlyph {
  char lineDrawing = 0;
  char ascii = ' ';
};
NarrowGlyph NarrowGlyphOf(uint8_t byte);

}  // namespace hued
