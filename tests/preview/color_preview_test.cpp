// The ColorKode preview: the colour of every cell of the sample sentence for
// a table of ColorKodes, where it is printed, and what it leaves behind.
// Color maps give one character per cell: the foreground 0-31 as a digit of
// base 32 (0-9, a-v; 'f' is white, 'v' blinking white).

#include "preview/color_preview.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "kit/scripted_terminal.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

constexpr int kRow = 10;
constexpr int kFirstCol = 20;
constexpr int kLastCol = 68;
// The colour set before each preview, so that "keeps the colour" shows.
constexpr int kColorBefore = 2;

std::string ColorMap(const CellGrid& grid, int row, int from, int to) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuv";
  std::string map;
  for (int col = from; col <= to; ++col)
    map += kDigits[static_cast<size_t>(test::ForegroundAt(grid, row, col))];
  return map;
}

struct PreviewFixture : ::testing::Test {
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);

  void SetUp() override { SetColor(con, kColorBefore, 0); }

  // The colour map of the sentence after a preview at row 10, column 20.
  std::string Preview(std::string_view colorKode) {
    MoveTo(con, kRow, kFirstCol);
    ShowColorPreview(con, colorKode);
    return ColorMap(con.screen, kRow, kFirstCol, kLastCol);
  }
};

struct PreviewCase {
  std::string_view colorKode;
  std::string_view colours;  // of the 49 cells "This is what this users ColorKode would look like"
};

const std::string kAll7(49, '7');

const PreviewCase kPreviewCases[] = {
    // The four codes cycle; each blank keeps the colour of the character before it.
    {"|15|04|07|09", "f4799f4479f4479f4479f4779f479f4799f479ff479ff479f"},
    {"|12", "ccccccccccccccccccccccccccccccccccccccccccccccccc"},
    {"|31", "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv"},
    // "|5|": the first code reads "5|" as 5, the last bar stands alone and gives 0.
    {"|5|", "5050050050500505005050550505050500505055050550505"},
    {"|12|", "c0c00c00c0c00c0c00c0c0cc0c0c0c0c00c0c0cc0c0cc0c0c"},
    // A bar in the next-to-last position reads itself and one character: 0.
    {"|12|3", "c0c00c00c0c00c0c00c0c0cc0c0c0c0c00c0c0cc0c0cc0c0c"},
    {"| 7", kAll7},
    {"|.6", "1111111111111111111111111111111111111111111111111"},
    {"|.5", "0000000000000000000000000000000000000000000000000"},
    {"|ab", "0000000000000000000000000000000000000000000000000"},
    // Only two characters after a bar are read: "1." and "2.".
    {"|1.5", "1111111111111111111111111111111111111111111111111"},
    {"|2.5", "2222222222222222222222222222222222222222222222222"},
    {"|1E", "1111111111111111111111111111111111111111111111111"},
    {"|1%", "1111111111111111111111111111111111111111111111111"},
    {"|&H", "0000000000000000000000000000000000000000000000000"},
    // Outside 0-31: no colour change, the character keeps the colour before it.
    {"|-1", "2222222222222222222222222222222222222222222222222"},
    {"|32", "2222222222222222222222222222222222222222222222222"},
    {"|05|-1", "5555555555555555555555555555555555555555555555555"},
    // No code at all: the whole sentence in colour 7.
    {"", kAll7},
    {"15", kAll7},
    // More than ten codes: the first ten cycle, the rest are never used.
    {"|01|02|03|04|05|06|07|08|09|10|11|12", "12344566789aa12344567899a1234567889a12334567789a1"},
};

void PrintTo(const PreviewCase& c, std::ostream* out) {
  *out << "\"" << c.colorKode << "\"";
}

std::string KodeName(const ::testing::TestParamInfo<PreviewCase>& info) {
  return test::TestNameSpelling(info.param.colorKode);
}

struct PreviewColors : PreviewFixture, ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewColors, ColorsEveryCharacterFromTheColorKode) {
  SetColor(con, kColorBefore);
  EXPECT_EQ(Preview(GetParam().colorKode), GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(ColorKodes, PreviewColors, ::testing::ValuesIn(kPreviewCases), KodeName);

TEST_F(PreviewFixture, PrintsTheSentenceAtTheCursorWithoutEndingTheLine) {
  MoveTo(con, 3, 1);
  PrintText(con, "left alone");
  Preview("|15|04|07|09");
  EXPECT_EQ(test::RowText(con.screen, kRow),
            std::string(19, ' ') + std::string(kSampleSentence) + std::string(12, ' '));
  EXPECT_EQ(con.cursor, (Position{kRow, kLastCol + 1}));
  EXPECT_EQ(test::RowText(con.screen, 3, 1, 10), "left alone");
  EXPECT_EQ(test::RowText(con.screen, kRow + 1), std::string(80, ' '));
}

TEST_F(PreviewFixture, ExampleCodesMatchCharacterByCharacter) {
  Preview("|15|04|07|09");
  const CellGrid& s = con.screen;
  EXPECT_EQ(test::ForegroundAt(s, kRow, kFirstCol + 0), 15);  // T
  EXPECT_EQ(test::ForegroundAt(s, kRow, kFirstCol + 1), 4);   // h
  EXPECT_EQ(test::ForegroundAt(s, kRow, kFirstCol + 2), 7);   // i
  EXPECT_EQ(test::ForegroundAt(s, kRow, kFirstCol + 3), 9);   // s
  EXPECT_EQ(test::ForegroundAt(s, kRow, kFirstCol + 4), 9);   // the blank after "This"
  EXPECT_EQ(test::ForegroundAt(s, kRow, kFirstCol + 5), 15);  // i of "is"
}

struct LeftCase {
  std::string_view colorKode;
  int foreground;
};

void PrintTo(const LeftCase& c, std::ostream* out) {
  *out << "\"" << c.colorKode << "\"";
}

struct PreviewLeaves : PreviewFixture, ::testing::WithParamInterface<LeftCase> {};

TEST_P(PreviewLeaves, TheForegroundAtTheLastColorUsedAndTheBackgroundAlone) {
  const LeftCase& c = GetParam();
  SetColor(con, kColorBefore, 4);
  Preview(c.colorKode);
  EXPECT_EQ(con.foreground, c.foreground);
  EXPECT_EQ(con.background, 4);
  for (int col = kFirstCol; col <= kLastCol; ++col)
    ASSERT_EQ(test::BackgroundAt(con.screen, kRow, col), 4) << col;
}

INSTANTIATE_TEST_SUITE_P(ColorKodes, PreviewLeaves,
                         ::testing::Values(
                             // The 41st non-blank character takes the first code.
                             LeftCase{"|15|04|07|09", 15}, LeftCase{"|01|02|03", 2}, LeftCase{"|5|", 5},
                             LeftCase{"|31", 31}, LeftCase{"|-1", kColorBefore}, LeftCase{"", kNoCodeColor}),
                         [](const auto& info) { return test::TestNameSpelling(info.param.colorKode); });

TEST_F(PreviewFixture, BlinkingCodeKeepsABackgroundAboveSeven) {
  SetColor(con, kColorBefore, 9);
  Preview("|31");
  EXPECT_EQ(con.background, 9);
  EXPECT_EQ(test::BackgroundAt(con.screen, kRow, kFirstCol), 1);
  EXPECT_EQ(test::ForegroundAt(con.screen, kRow, kFirstCol), 31);
}

struct PairCase {
  std::string_view first;
  std::string_view second;
  std::string_view secondColors;
};

void PrintTo(const PairCase& c, std::ostream* out) {
  *out << "\"" << c.first << "\" then \"" << c.second << "\"";
}

struct PreviewPair : PreviewFixture, ::testing::WithParamInterface<PairCase> {};

TEST_P(PreviewPair, TwoPreviewsInARowDoNotInfluenceEachOther) {
  const PairCase& c = GetParam();
  Preview(c.first);
  SetColor(con, kColorBefore);
  EXPECT_EQ(Preview(c.second), c.secondColors);
}

INSTANTIATE_TEST_SUITE_P(
    ColorKodes, PreviewPair,
    ::testing::Values(PairCase{"|01|02|03|04", "|05|06", "5656656656566565665656556565656566565655656556565"},
                      PairCase{"|12|13", "", kAll7},
                      PairCase{"|01|02|03|04|05|06|07|08|09|10|11", "|12",
                               "ccccccccccccccccccccccccccccccccccccccccccccccccc"},
                      PairCase{"|01|02", "|-1", "2222222222222222222222222222222222222222222222222"}),
    [](const auto& info) {
      return test::TestNameSpelling(info.param.first) + "Then" + test::TestNameSpelling(info.param.second);
    });

TEST_F(PreviewFixture, NearTheRowEndEachCharacterFollowsThePrintingRules) {
  MoveTo(con, 5, 70);
  ShowColorPreview(con, "|14");
  EXPECT_EQ(test::RowText(con.screen, 5, 70, 80), std::string(kSampleSentence.substr(0, 11)));
  EXPECT_EQ(test::RowText(con.screen, 6, 1, 38), std::string(kSampleSentence.substr(11)));
  EXPECT_EQ(con.cursor, (Position{6, 39}));
}

}  // namespace
}  // namespace hued
