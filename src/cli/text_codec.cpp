// The conversions use one reverse table of the code page 437 glyphs, sorted
// once, so that importing tens of thousands of records stays linear, and
// going out, tables of every byte's UTF-8 (as it is, quoted for CSV, escaped
// for JSON) built once from the glyphs, so that a text costs one look-up per
// byte. Blanks are the one glyph two bytes share (0x00 and 0x20); U+0020 is
// always 0x20.

#include "cli/text_codec.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/cp437.hpp"
#include "cli/csv.hpp"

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

namespace {

// Eight bytes at a time, as one word: the usual tests of every byte of a
// word at once. A byte that is zero borrows into its top bit when one is
// taken from every byte.
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kTops = 0x8080808080808080u;

constexpr uint64_t Every(uint8_t byte) {
  return kOnes * byte;
}

constexpr bool AnyZero(uint64_t word) {
  return ((word - kOnes) & ~word & kTops) != 0;
}

// A byte below `limit` (at most 0x80).
constexpr bool AnyBelow(uint64_t word, uint8_t limit) {
  return ((word - Every(limit)) & ~word & kTops) != 0;
}

// A byte above 0x7E.
constexpr bool AnyAboveTilde(uint64_t word) {
  return (((word + kOnes) | word) & kTops) != 0;
}

uint64_t WordAt(const char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

bool HoldsNul(const char* bytes, size_t size) {
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
    if (AnyZero(WordAt(bytes + at))) return true;
  }
  for (; at < size; ++at) {
    if (bytes[at] == '\0') return true;
  }
  return false;
}

// Whether every whole word of `bytes` is printable ASCII other than the
// comma, the quote and the backslash: the bytes that write as themselves
// in CSV and JSON alike.
bool WordsWriteAsThemselves(const char* bytes, size_t words) {
  for (size_t w = 0; w < words; ++w) {
    const uint64_t word = WordAt(bytes + w * sizeof(uint64_t));
    if (AnyBelow(word, 0x20) || AnyAboveTilde(word) || AnyZero(word ^ Every(',')) ||
        AnyZero(word ^ Every('"')) || AnyZero(word ^ Every('\\')))
      return false;
  }
  return true;
}

}  // namespace

std::string_view ShownBytesInPlace(char* storedField, size_t size) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  // Most of a field is its padding: eight bytes at a time first. A byte
  // with no bit but the blank's is a blank or a NUL.
  size_t last = size;
  while (last >= sizeof(uint64_t) &&
         (WordAt(storedField + last - sizeof(uint64_t)) | Every(' ')) == Every(' ')) {
    last -= sizeof(uint64_t);
  }
  size_t first = 0;
  while (last > first && blank(storedField[last - 1])) --last;
  while (first < last && blank(storedField[first])) ++first;
  if (HoldsNul(storedField + first, last - first))
    std::replace(storedField + first, storedField + last, '\0', ' ');
  return {storedField + first, last - first};
}

ShownField ShowFieldWithNul(char* storedField, size_t width) {
  const std::string_view text = ShownBytesInPlace(storedField, width);
  return {text, GlyphNeedsOf(text) == 0};
}

std::string ShownBytes(std::string_view storedField) {
  std::string bytes(storedField);
  return std::string(ShownBytesInPlace(bytes.data(), bytes.size()));
}

const GlyphTable& Utf8Glyphs() {
  static const GlyphTable table = [] {
    GlyphTable glyphs;
    for (size_t b = 0; b < glyphs.size(); ++b) {
      std::string text;
      AppendUtf8(text, kCp437Glyphs[b]);
      glyphs[b].size = static_cast<uint8_t>(text.copy(glyphs[b].bytes, sizeof glyphs[b].bytes));
    }
    return glyphs;
  }();
  return table;
}

uint8_t GlyphNeedsOf(std::string_view bytes) {
  static const std::array<uint8_t, 256> needs = [] {
    std::array<uint8_t, 256> table{};
    for (size_t b = 0; b < table.size(); ++b) {
      const std::string_view glyph = Utf8Glyphs()[b].View();
      const char byte = static_cast<char>(b);
      if (glyph != std::string_view(&byte, 1)) table[b] |= kGlyphNotAscii;
      if (CsvFieldNeedsQuotes(glyph)) table[b] |= kGlyphCsvQuote;
      if (JsonGlyphs()[b].View() != glyph) table[b] |= kGlyphJsonEscape;
    }
    return table;
  }();
  const size_t words = bytes.size() / sizeof(uint64_t);
  const bool wordsPlain = WordsWriteAsThemselves(bytes.data(), words);
  uint8_t all = 0;
  for (size_t at = wordsPlain ? words * sizeof(uint64_t) : 0; at < bytes.size(); ++at) {
    all |= needs[static_cast<unsigned char>(bytes[at])];
  }
  return all;
}

const GlyphTable& CsvQuotedGlyphs() {
  static const GlyphTable table = [] {
    GlyphTable glyphs = Utf8Glyphs();
    for (GlyphText& glyph : glyphs) {
      if (glyph.View() == "\"") glyph = GlyphText{{'"', '"'}, 2};
    }
    return glyphs;
  }();
  return table;
}

const GlyphTable& JsonGlyphs() {
  static const GlyphTable table = [] {
    GlyphTable glyphs = Utf8Glyphs();
    for (GlyphText& glyph : glyphs) {
      if (glyph.size != 1) continue;
      const auto c = static_cast<unsigned char>(glyph.bytes[0]);
      const char* escape = c == '"'    ? "\\\""
                           : c == '\\' ? "\\\\"
                           : c == '\b' ? "\\b"
                           : c == '\f' ? "\\f"
                           : c == '\n' ? "\\n"
                           : c == '\r' ? "\\r"
                           : c == '\t' ? "\\t"
                                       : nullptr;
      char control[7];
      if (escape == nullptr && c < 0x20) {
        std::snprintf(control, sizeof control, "\\u%04x", c);
        escape = control;
      }
      if (escape != nullptr) {
        glyph = GlyphText{};
        glyph.size = static_cast<uint8_t>(std::string_view(escape).copy(glyph.bytes, sizeof glyph.bytes));
      }
    }
    return glyphs;
  }();
  return table;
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
