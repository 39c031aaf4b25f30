// The glyphs the terminal device draws: every byte is a picture, never a
// control character that the terminal would act on.

#include "terminal/cell_glyphs.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "base/cp437.hpp"

namespace hued {
namespace {

// Runs the glyph functions over all 256 byte values, then checks chosen bytes for terminals
// without UTF-8. IsControl covers the C0 range, DEL and the C1 range 0x80 to 0x9F, which some
// terminals obey too; the narrow fallback has to stay in printable ASCII, 0x20 to 0x7E.
bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

TEST(CursesGlyphs, NoByteReachesTheTerminalAsAControlCharacter) {
  // Counts in an int, since a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const auto b = static_cast<uint8_t>(byte);
    EXPECT_FALSE(IsControl(Utf8GlyphOf(b)));
    const NarrowGlyph narrow = NarrowGlyphOf(b);
    EXPECT_GE(narrow.ascii, 0x20);
    EXPECT_LT(narrow.ascii, 0x7F);
  }
}

TEST(CursesGlyphs, Utf8GlyphsAreThePcGlyphsWithZeroBlank) {
  EXPECT_EQ(Utf8GlyphOf(0x00), U' ');
  EXPECT_EQ(Utf8GlyphOf(0x1B), U'\u2190');  // ESC in a handle shows as an arrow
  EXPECT_EQ(Utf8GlyphOf(0x7F), U'\u2302');
  for (int byte = 1; byte < 256; ++byte)
    EXPECT_EQ(Utf8GlyphOf(static_cast<uint8_t>(byte)), kCp437Glyphs[byte]);
}

// lineDrawing is the letter for the shape in the terminal's line-drawing set, or 0 where none is
// expected; ascii is the plain substitute. 0xC4 and 0xCD share the line 'q' but differ in ascii,
// '-' and '='.
struct NarrowCase {
  uint8_t byte;
  char lineDrawing;
  char ascii;
};

void PrintTo(const NarrowCase& c, std::ostream* out) {
  *out << "byte " << static_cast<int>(c.byte);
}

const NarrowCase kNarrowCases[] = {
    {0xDA, 'l', '+'}, {0xBF, 'k', '+'}, {0xC0, 'm', '+'}, {0xD9, 'j', '+'}, {0xC4, 'q', '-'},
    {0xB3, 'x', '|'}, {0xC9, 'l', '+'}, {0xCD, 'q', '='}, {0xBA, 'x', '|'}, {0xC5, 'n', '+'},
    {0xB0, 'a', '#'}, {0xB1, 'a', '#'}, {0xB2, 'a', '#'}, {0xDB, '0', '#'}, {0xF8, 'f', 'o'},
    {0x1B, ',', '<'}, {'A', 0, 'A'},    {' ', 0, ' '},    {0x82, 0, 'e'},   {0x00, 0, ' '},
    {0xE1, 0, 'B'},   {0xFF, 0, ' '},
};

struct NarrowByte : ::testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowByte, WithoutUtf8BoxesAndShadesUseLineDrawingAndTheRestLooksAlike) {
  const NarrowGlyph glyph = NarrowGlyphOf(GetParam().byte);
  EXPECT_EQ(glyph.lineDrawing, GetParam().lineDrawing);
  EXPECT_EQ(glyph.ascii, GetParam().ascii);
}

// Named by hex value, as a byte such as the blank cannot stand in a test name: 'A' gives X41.
INSTANTIATE_TEST_SUITE_P(Bytes, NarrowByte, ::testing::ValuesIn(kNarrowCases), [](const auto& info) {
  char name[8];
  std::snprintf(name, sizeof name, "X%02X", info.param.byte);
  return std::string(name);
});

}  // namespace
}  // namespace hued
