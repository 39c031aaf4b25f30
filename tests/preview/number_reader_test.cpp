// The leading-number reading: what is read, where it stops, and the rounding
// of halves to the even neighbour.

#include "preview/number_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "support/named_cases.hpp"

namespace hued {
namespace {

// Checks ReadLeadingNumber with two tables of text and expected value that share one case type:
// the first is about where reading stops, the second about how a fraction is rounded. A last test
// reads numbers at and beyond the ends of int32_t.
struct ReadCase {
  std::string_view text;
  int32_t value;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << "\"" << c.text << "\"";
}

// GoogleTest needs a different name for each case of a suite, so two texts in one table must not
// be spelled alike.
std::string TextName(const ::testing::TestParamInfo<ReadCase>& info) {
  return test::TestNameSpelling(info.param.text);
}

// Leading blanks are skipped but a tab is not, and a blank after the sign ends the reading before
// any digit, so "- 7" gives 0. Exponents are not read: "1E2" is 1, not 100. Text without a number
// gives 0 rather than an error.
const ReadCase kReadCases[] = {
    {"15", 15}, {"04", 4},  {"7", 7},   {"  7", 7}, {"+3", 3},  {"-1", -1},   {"12|", 12}, {"5|", 5},
    {"|5", 0},  {"ab", 0},  {"", 0},    {" ", 0},   {"-", 0},   {".", 0},     {"-.", 0},   {"5.", 5},
    {"- 7", 0}, {"7 1", 7}, {"1E", 1},  {"1E2", 1}, {"2D1", 2}, {"&H1F", 0},  {"&O17", 0}, {"&7", 0},
    {"3%", 3},  {"3&", 3},  {"1,5", 1}, {"\t7", 0}, {"007", 7}, {"1.2.3", 1},
};

struct ReadsLeadingNumber : ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsLeadingNumber, SignDigitsAndFractionUpToTheFirstOtherCharacter) {
  EXPECT_EQ(ReadLeadingNumber(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadsLeadingNumber, ::testing::ValuesIn(kReadCases), TextName);

// A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Digits behind the half still
// count: 2.5000001 is past the tie and gives 3.
const ReadCase kRoundingCases[] = {
    {".6", 1},    {".5", 0},    {".4", 0},        {"1.5", 2},     {"2.5", 2}, {"3.5", 4},
    {"2.51", 3},  {"2.500", 2}, {"2.5000001", 3}, {"0.49999", 0}, {"-.5", 0}, {"-.6", -1},
    {"-1.5", -2}, {"-2.5", -2}, {"9.9", 10},      {"  -3.5", -4}, {"1.0", 1}, {"0.0", 0},
};

struct RoundsLeadingNumber : ::testing::TestWithParam<ReadCase> {};

TEST_P(RoundsLeadingNumber, ToNearestAndHalvesToEven) {
  EXPECT_EQ(ReadLeadingNumber(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, RoundsLeadingNumber, ::testing::ValuesIn(kRoundingCases), TextName);

// A number outside the range is held at the nearer end instead of wrapping; the two ends
// themselves are read exactly.
TEST(ReadLeadingNumber, HoldsHugeNumbersAtTheEndsOfTheRange) {
  EXPECT_EQ(ReadLeadingNumber("2147483647"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ReadLeadingNumber("99999999999999999999999"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ReadLeadingNumber("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ReadLeadingNumber("-99999999999999999999.9"), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace hued
