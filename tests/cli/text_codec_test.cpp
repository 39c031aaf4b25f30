// Texts between code page 437 and UTF-8: the strict way in refuses what has
// no code page 437 byte or is not UTF-8 at all; the way out shows a stored
// field as the viewer does.

#include "cli/text_codec.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hued
