// Texts between the listing's code page 437 bytes and the UTF-8 of files,
// terminals and JSON. Going out, every byte has a glyph (NUL shows as a
// blank, as on the editor's screen). Coming in, the conversion is strict: a
// text that is not valid UTF-8, or holds a character with no code page 437
// byte (a line break, a tab, most of Unicode), is refused, never replaced.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/text_sink.hpp"

namespace hued {

// A stored field as the viewer shows it: NUL bytes as blanks, trimmed of
// surrounding blanks, in UTF-8.
std::string ShownText(std::string_view storedField);

// The stored field trimmed as the viewer trims it, still in code page 437
// (NUL bytes as blanks).
std::string ShownBytes(std::string_view storedField);
// The same in place: the NUL bytes of the field become blanks, and the
// trimmed part of it is returned.
std::string_view ShownBytesInPlace(char* storedField, size_t size);

// A stored field shown in place, as ShownBytesInPlace shows it, and whether
// every byte of what is shown is printable ASCII that CSV and JSON write
// as it is (no comma, quote or backslash): such a text is copied whole.
struct ShownField {
  std::string_view text;
  bool plain = false;
};
// ShowField (cli/field_blocks.hpp) for a field that holds a NUL.
ShownField ShowFieldWithNul(char* storedField, size_t width);

// One code page 437 byte written as UTF-8, ready to copy: all eight bytes
// are copied at once and `size` of them kept.
struct GlyphText {
  char bytes[7] = {};
  uint8_t size = 0;
  std::string_view View() const { return {bytes, size}; }
};
static_assert(sizeof(GlyphText) == TextSink::kWordBytes);
using GlyphTable = std::array<GlyphText, 256>;
// Every byte's glyph in UTF-8: as it is, inside a quoted CSV field (a quote
// doubled) and inside a JSON string (escaped as nlohmann-json escapes it).
const GlyphTable& Utf8Glyphs();
const GlyphTable& CsvQuotedGlyphs();
const GlyphTable& JsonGlyphs();
inline void PutGlyph(TextSink& out, const GlyphText& glyph) {
  out.PutWord(reinterpret_cast<const char*>(&glyph), glyph.size);
}
// Puts the glyphs of `bytes` from `glyphs` (room for 7 bytes each reserved).
inline void PutGlyphs(TextSink& out, std::string_view bytes, const GlyphTable& glyphs) {
  for (const char b : bytes) {
    PutGlyph(out, glyphs[static_cast<unsigned char>(b)]);
  }
}
// What writing these bytes out takes, as flags from one look at each byte:
// a glyph that is not the byte itself, a glyph that makes a CSV field be
// quoted, a glyph that JSON escapes. Without any, the bytes are their own
// UTF-8 and are copied as they are.
inline constexpr uint8_t kGlyphNotAscii = 1;
inline constexpr uint8_t kGlyphCsvQuote = 2;
inline constexpr uint8_t kGlyphJsonEscape = 4;
uint8_t GlyphNeedsOf(std::string_view bytes);
// `bytes` as UTF-8 from `glyphs`, or copied whole when `needs` is 0 (the
// caller keeps only the flags that matter to `glyphs`).
inline void PutText(TextSink& out, std::string_view bytes, const GlyphTable& glyphs, uint8_t needs) {
  if (needs == 0) {
    out.Put(bytes);
  } else {
    PutGlyphs(out, bytes, glyphs);
  }
}
// `bytes` as UTF-8; `plain` as ShownField has it.
inline void PutUtf8(TextSink& out, std::string_view bytes, bool plain = false) {
  if (plain) {
    out.Put(bytes);
  } else {
    PutText(out, bytes, Utf8Glyphs(), GlyphNeedsOf(bytes) & kGlyphNotAscii);
  }
}

// The code page 437 bytes of a UTF-8 text, or nullopt with `why` set to a
// short reason ("not valid UTF-8", "U+000A has no code page 437 character").
std::optional<std::string> ToCp437(std::string_view utf8, std::string& why);

}  // namespace hued
