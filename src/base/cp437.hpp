// The glyph of every byte of the PC character set, shared by the terminal
// device (which draws it) and the tests (which read screens back as text).

#pragma once

#include <array>
#include <string>
#include <string_view>

namespace hued {

extern const std::array<char32_t, 256> kCp437Glyphs;

// The byte whose glyph is `cp`, or -1 when code page 437 has no such glyph.
int Cp437ByteOf(char32_t cp);

// Appends the UTF-8 encoding of `cp`.
void AppendUtf8(std::string& out, char32_t cp);

// The UTF-8 text that shows the given bytes as their code page 437 glyphs.
std::string Cp437ToUtf8(std::string_view bytes);

// The bytes of a UTF-8 text written with code page 437 glyphs; a character
// without a glyph becomes '?'.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace hued
