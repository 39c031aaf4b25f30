// The conversions use one reverse table of the code page 437 glyphs, sorted
// once, so that importing tens of thousands of records stays linear. Blanks
// are the one glyph two bytes share (0x00 and 0x20); U+0020 is always 0x20.

#include "cli/text_codec.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "base/cp437.hpp"

namespace hued {

namespace {

using GlyphByte = std::pair<char32_t, uint8_t>;

const std::array<GlyphByte, 255>& ReverseTable() {
  static const std::array<GlyphByte, 255> table = [] {
    std::array<GlyphByte, 255> pairs{};
    for (int b = 1; b < 256; ++b) pairs[b - 1] = {kCp437Glyphs[b], static_cast<uint8_t>(b)};
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }();
  return table;
}

int ByteOfGlyph(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  const auto& table = ReverseTable();
  const auto it = std::lower_bound(table.begin(), table.end(), GlyphByte{cp, 0});
  if (it == table.end() || it->first != cp) return -1;
  return it->second;
}

struct Utf8Lead {
  int extra;       // continuation bytes that follow
  char32_t bits;   // the lead's share of the character
  char32_t least;  // the smallest character of this length (no overlong forms)
};

std::optional<Utf8Lead> LeadOf(unsigned char lead) {
  if (lead >= 0xC2 && lead < 0xE0) return Utf8Lead{1, lead & 0x1Fu, 0x80};
  if (lead >= 0xE0 && lead < 0xF0) return Utf8Lead{2, lead & 0x0Fu, 0x800};
  if (lead >= 0xF0 && lead < 0xF5) return Utf8Lead{3, lead & 0x07u, 0x10000};
  return std::nullopt;
}

// One character from `at`, advancing `at`; nullopt for a malformed,
// truncated, overlong or surrogate sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& at) {
  const auto first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) {
    ++at;
    return first;
  }
  const std::optional<Utf8Lead> lead = LeadOf(first);
  if (!lead || at + static_cast<size_t>(lead->extra) >= text.size()) return std::nullopt;
  char32_t cp = lead->bits;
  for (int k = 1; k <= lead->extra; ++k) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
    if ((next & 0xC0u) != 0x80u) return std::nullopt;
    cp = (cp << 6) | (next & 0x3Fu);
  }
  if (cp < lead->least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  at += 1 + static_cast<size_t>(lead->extra);
  return cp;
}

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace

std::string ShownBytes(std::string_view storedField) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  size_t first = 0, last = storedField.size();
  while (first < last && blank(storedField[first])) ++first;
  while (last > first && blank(storedField[last - 1])) --last;
  std::string bytes(storedField.substr(first, last - first));
  std::replace(bytes.begin(), bytes.end(), '\0', ' ');
  return bytes;
}

std::string ShownText(std::string_view storedField) {
  return Cp437ToUtf8(ShownBytes(storedField));
}

std::optional<std::string> ToCp437(std::string_view utf8, std::string& why) {
  std::string bytes;
  bytes.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> cp = DecodeUtf8(utf8, at);
    if (!cp) {
      why = "not valid UTF-8";
      return std::nullopt;
    }
    const int b = ByteOfGlyph(*cp);
    if (b < 0) {
      why = CodePointName(*cp) + " has no code page 437 character";
      return std::nullopt;
    }
    bytes += static_cast<char>(b);
  }
  return bytes;
}

}  // namespace hued
