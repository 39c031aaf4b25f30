// Conversions between code page 437 bytes and UTF-8 text. Two bytes share the
// blank glyph (0x00 and 0x20); a typed or read-back blank is always 0x20.

#include "base/cp437.hpp"

namespace hued {

// Converts in both directions through the one glyph table: bytes index it directly, while
// characters are searched for in it. Utf8ToCp437 decodes one character at a time and leaves the
// lookup to Cp437ByteOf, whose -1 becomes a question mark.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2588 becomes E2 96 88.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int Cp437ByteOf(char32_t cp) {
  if (cp == U' ') return 0x20;
  // Starts at 1 because the blank is already answered; the lowest matching byte wins.
  for (int b = 1; b < 256; ++b) {
    if (kCp437Glyphs[b] == cp) return b;
  }
  return -1;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // The unsigned type keeps bytes from 0x80 up from becoming negative indexes.
  for (unsigned char b : bytes) AppendUtf8(out, kCp437Glyphs[b]);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0   ? lead
                  : extra == 1 ? (lead & 0x1Fu)
                  : extra == 2 ? (lead & 0x0Fu)
                               : (lead & 0x07u);
    // The bounds test stops a sequence cut off by the end of the text from reading beyond it.
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += 1 + static_cast<size_t>(extra);
    int b = Cp437ByteOf(cp);
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

}  // namespace hued
