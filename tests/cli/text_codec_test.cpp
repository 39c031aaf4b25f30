// Texts between code page 437 and UTF-8: the strict way in refuses what has
// no code page 437 byte or is not UTF-8 at all; the way out shows a stored
// field as the viewer does.

#include "cli/text_codec.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/field_blocks.hpp"

namespace hued {
namespace {

struct InCase {
  const char* name;
  std::string utf8;
  std::optional<std::string> bytes;
  std::string why;
};

class ToCp437Cases : public ::testing::TestWithParam<InCase> {};

TEST_P(ToCp437Cases, GivesTheBytesOrTheReason) {
  const InCase& c = GetParam();
  std::string why;
  EXPECT_EQ(ToCp437(c.utf8, why), c.bytes);
  EXPECT_EQ(why, c.why);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToCp437Cases,
    ::testing::Values(
        InCase{"ascii", "Abc |15", "Abc |15", ""}, InCase{"empty", "", "", ""},
        InCase{"e_acute", "caf\xC3\xA9", "caf\x82", ""},
        InCase{"smiley_is_byte_1", "\xE2\x98\xBA", "\x01", ""},
        InCase{"house_is_7f", "\xE2\x8C\x82", "\x7F", ""},
        InCase{"frame_and_shade", "\xE2\x94\x8C\xE2\x96\x91", "\xDA\xB0", ""},
        InCase{"no_break_space_is_ff", "\xC2\xA0", "\xFF", ""},
        InCase{"line_break", "a\nb", std::nullopt, "U+000A has no code page 437 character"},
        InCase{"tab", "a\tb", std::nullopt, "U+0009 has no code page 437 character"},
        InCase{"nul", std::string("a\0b", 3), std::nullopt, "U+0000 has no code page 437 character"},
        InCase{"delete", "\x7F", std::nullopt, "U+007F has no code page 437 character"},
        InCase{"euro", "\xE2\x82\xAC", std::nullopt, "U+20AC has no code page 437 character"},
        InCase{"emoji", "\xF0\x9F\x98\x80", std::nullopt, "U+1F600 has no code page 437 character"},
        InCase{"latin1_byte", "caf\xE9", std::nullopt, "not valid UTF-8"},
        InCase{"truncated", "\xE2\x98", std::nullopt, "not valid UTF-8"},
        InCase{"overlong_slash", "\xC0\xAF", std::nullopt, "not valid UTF-8"},
        InCase{"overlong_three", "\xE0\x80\xAF", std::nullopt, "not valid UTF-8"},
        InCase{"surrogate", "\xED\xA0\x80", std::nullopt, "not valid UTF-8"},
        InCase{"lone_continuation", "\x80", std::nullopt, "not valid UTF-8"},
        InCase{"beyond_unicode", "\xF4\x90\x80\x80", std::nullopt, "not valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShownText, TrimsBlanksShowsNulAsBlankAndConvertsGlyphs) {
  EXPECT_EQ(ShownText("  ABC   "), "ABC");
  EXPECT_EQ(ShownText(std::string("AB\0\0\0", 5)), "AB");
  EXPECT_EQ(ShownText(std::string("A\0B", 3)), "A B");
  EXPECT_EQ(ShownText("\x01\x82\xB0"), "\xE2\x98\xBA\xC3\xA9\xE2\x96\x91");
  EXPECT_EQ(ShownText(std::string(35, ' ')), "");
}

TEST(ToCp437, TakesBackEveryGlyphItGivesOut) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    std::string why;
    EXPECT_EQ(ToCp437(ShownText(byte), why), b == ' ' ? "" : byte);
  }
}

// Stored fields as the listing may hold them: padding of blanks or NULs,
// blanks inside and at the start, content that ends on either side of a
// 16-byte block, and every byte value once at each end.
std::vector<std::string> StoredFields(size_t width) {
  std::vector<std::string> fields = {
      std::string(width, ' '),  std::string(width, '\0'),
      std::string(width, 'x'),  "ABC",
      "  LEAD AND TRAIL  ",     std::string("AB\0\0CD", 6),
      std::string("\0\0AB", 4), std::string("AB\0", 3) + std::string(width, '\0'),
      "SMITH, JR \"J\"",        "back\\slash",
  };
  for (size_t length : {size_t{15}, size_t{16}, size_t{17}, size_t{31}, size_t{32}, size_t{33}}) {
    if (length <= width) fields.push_back(std::string(length, 'y'));
  }
  for (int b = 0; b < 256; ++b) {
    fields.push_back(std::string(1, static_cast<char>(b)) + "MID");
    fields.push_back("MID" + std::string(1, static_cast<char>(b)));
  }
  for (std::string& field : fields) field.resize(width, ' ');
  return fields;
}

// Each field followed by bytes of the next record, which must not count.
template <int Width>
void ExpectShownAsShownBytesShowsIt() {
  for (const char after : {'Z', '\0', ' ', ','}) {
    for (const std::string& stored : StoredFields(Width)) {
      SCOPED_TRACE(::testing::PrintToString(stored) + " then " + ::testing::PrintToString(after));
      std::string readable = stored;
      readable.resize(FieldView<Width>::kReadable, after);
      const FieldView<Width> field{readable.data()};
      const std::string expected = ShownBytes(stored);
      EXPECT_EQ(ShownLength(field), expected.size());
      std::array<char, FieldView<Width>::kWidth> room;
      const ShownField shown = ShowField(field, room);
      EXPECT_EQ(shown.text, expected);
      EXPECT_EQ(shown.plain, GlyphNeedsOf(expected) == 0);
    }
  }
}

TEST(ShowField, ShowsEveryStoredFieldAsShownBytesDoes) {
  ExpectShownAsShownBytesShowsIt<kHandleWidth>();
  ExpectShownAsShownBytesShowsIt<kColorKodeWidth>();
  ExpectShownAsShownBytesShowsIt<kLastChangedWidth>();
}

// The multiply that gathers a word's top bits, used where the compiler has
// no instruction for it: every one of the 256 patterns of top bits.
TEST(TopBitsOf, GathersTheTopBitOfEveryByteFirstByteLowest) {
  for (uint32_t tops = 0; tops < 256; ++tops) {
    for (const uint8_t low : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x35}}) {
      unsigned char bytes[8];
      for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(((tops >> i) & 1) << 7 | low);
      uint64_t word = 0;
      for (int i = 7; i >= 0; --i) word = word << 8 | bytes[i];  // byte i at bits 8i to 8i + 7
      EXPECT_EQ(field_blocks::TopBitsOf(word), tops) << std::hex << word;
    }
  }
}

TEST(GlyphNeedsOf, CallsPlainOnlyPrintableAsciiThatCsvAndJsonLeaveAsItIs) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const bool plain = b >= 0x20 && b < 0x7F && b != ',' && b != '"' && b != '\\';
    EXPECT_EQ(GlyphNeedsOf("ab" + byte + "cd") == 0, plain);
    EXPECT_EQ((GlyphNeedsOf(byte) & kGlyphNotAscii) != 0, b < 0x20 || b >= 0x7F);
  }
}

}  // namespace
}  // namespace hued
