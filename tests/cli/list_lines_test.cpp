// The lines of "hued list": aligned columns, Active as the viewer shows it,
// the filters, and the color bytes each handle gets from its ColorKode.

#include "cli/list_lines.hpp"

#include <gtest/gtest.h>

#include "cli_images.hpp"

namespace hued {
namespace {

// Checks the text of the list, the filter that chooses its records, and the coloring of handles,
// all without running a command. The records pass through a listing image and ShowRecord first, so
// the tests see them as the list does. This listing is shared by the alignment and filter tests:
// its Active values are 0, -1 and 123, and its last handle ends in byte 0x82, which is shown as a
// two-byte UTF-8 character.
const ListingImage kListing = test::ImageOf({
    {"ABC", "|15|04|07|09", 0, "12-22-2026"},
    {"LONGER HANDLE", "|01", -1, "01-02-2025"},
    {"CAF\x82", "", 123, "02-29-2024"},
});

// The widest handle has 13 characters, and two blanks follow the column. The third handle is 4
// characters in 5 bytes and gets 11 blanks; padding by bytes would give it 10 and shift the rest
// of its line.
TEST(ListLines, AlignsTheColumnsInCharactersNotBytes) {
  EXPECT_EQ(ListLines(test::ShownRecordsOf(kListing), false),
            "1  ABC            Yes  12-22-2026  |15|04|07|09\n"
            "2  LONGER HANDLE  No   01-02-2025  |01\n"
            "3  CAF\xC3\xA9           123  02-29-2024\n");
}

TEST(ListLines, RightAlignsTheNumbers) {
  std::vector<ShownRecord> records = test::ShownRecordsOf(kListing);
  // Changes the numbers on a copy of the records: 100 makes the column three wide, so 9 gets two
  // blanks in front and 10 gets one.
  records[0].number = 9;
  records[1].number = 10;
  records[2].number = 100;
  const std::string lines = ListLines(records, false);
  EXPECT_TRUE(lines.starts_with("  9  ABC")) << lines;
  EXPECT_NE(lines.find("\n 10  LONGER"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\n100  CAF"), std::string::npos) << lines;
}

struct FilterCase {
  const char* name;
  bool activeOnly;
  bool inactiveOnly;
  const char* handlePart;  // nullptr: none
  // Record numbers expected to pass, in listing order.
  std::vector<int32_t> numbers;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, KeepOnlyTheMatchingRecords) {
  const FilterCase& c = GetParam();
  // An absent handle part means no filter on the handle, which is why it is set only where the
  // case gives one.
  ListFilter filter{c.activeOnly, c.inactiveOnly, std::nullopt};
  if (c.handlePart != nullptr) filter.handlePart = c.handlePart;
  std::vector<int32_t> kept;
  for (const ShownRecord& r : test::ShownRecordsOf(kListing)) {
    if (PassesFilter(r, filter)) kept.push_back(r.number);
  }
  EXPECT_EQ(kept, GetParam().numbers);
}

// Record 3, with Active 123, passes neither --active nor --inactive. The part "c" matches "ABC"
// and "CAF" alike because case is ignored, and two filters together must both hold.
INSTANTIATE_TEST_SUITE_P(Records, Filters,
                         ::testing::Values(FilterCase{"none", false, false, nullptr, {1, 2, 3}},
                                           FilterCase{"active", true, false, nullptr, {1}},
                                           FilterCase{"inactive", false, true, nullptr, {2}},
                                           FilterCase{"handle_any_case", false, false, "ong", {2}},
                                           FilterCase{"handle_part_of_several", false, false, "c", {1, 3}},
                                           FilterCase{"handle_glyph", false, false, "\x82", {3}},
                                           FilterCase{"handle_and_active", true, false, "c", {1}},
                                           FilterCase{"handle_none", false, false, "xyz", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColorCase {
  const char* name;
  std::string text;
  std::string colorKode;
  std::string bytes;
};

class Colors : public ::testing::TestWithParam<ColorCase> {};

// Codes go to the nonblank characters in turn and start over when used up, so E in "ABCDE" takes
// the first of four codes again. A blank uses up no code, and a new escape appears only where the
// color changes. With "|45|06" the first code sets nothing: A stays plain, and C keeps B's color.
TEST_P(Colors, DrawEachCharacterAsThePreviewColorsIt) {
  EXPECT_EQ(ColoredText(GetParam().text, GetParam().colorKode), GetParam().bytes);
}

// PC colors to SGR: 0 black 30, 1 blue 34, 2 green 32, 3 cyan 36, 4 red 31,
// 5 magenta 35, 6 brown 33, 7 grey 37; 8-15 the same at 90-97; 16-31 blink.
INSTANTIATE_TEST_SUITE_P(
    Handles, Colors,
    ::testing::Values(ColorCase{"four_codes", "ABCDE", "|15|04|07|09",
                                "\x1b[0;97mA\x1b[0;31mB\x1b[0;37mC\x1b[0;94mD\x1b[0;97mE\x1b[0m"},
                      ColorCase{"one_code", "ABC", "|12", "\x1b[0;91mABC\x1b[0m"},
                      ColorCase{"blinking", "AB", "|31|20", "\x1b[0;5;97mA\x1b[0;5;31mB\x1b[0m"},
                      ColorCase{"blank_keeps_color", "A B", "|02|03", "\x1b[0;32mA \x1b[0;36mB\x1b[0m"},
                      ColorCase{"no_code_is_grey", "AB", "", "\x1b[0;37mAB\x1b[0m"},
                      ColorCase{"out_of_range_sets_nothing", "ABC", "|45|06", "A\x1b[0;33mBC\x1b[0m"},
                      ColorCase{"glyphs_in_utf8", "\x82\x01", "|14", "\x1b[0;93m\xC3\xA9\xE2\x98\xBA\x1b[0m"},
                      ColorCase{"color_zero", "A", "|00", "\x1b[0;30mA\x1b[0m"}),
    [](const auto& info) { return std::string(info.param.name); });

// The reset comes before the padding, and "AB" is still padded to the width of "ABCD": escape
// bytes do not count towards the column.
TEST(ListLines, ColorsOnlyTheHandleAndNeverItsPadding) {
  const std::string lines = ListLines(
      test::ShownRecordsOf(test::ImageOf({{"AB", "|12", 0, "12-22-2026"}, {"ABCD", "|01", 0, "12-22-2026"}})),
      true);
  EXPECT_EQ(lines,
            "1  \x1b[0;91mAB\x1b[0m    Yes  12-22-2026  |12\n"
            "2  \x1b[0;34mABCD\x1b[0m  Yes  12-22-2026  |01\n");
}

}  // namespace
}  // namespace hued
