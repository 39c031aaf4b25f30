// The ColorKode preview: the colour of every cell of the sample sentence for
// a table of ColorKodes, where it is printed, and what it leaves behind.
// Colour maps give one character per cell: the foreground 0-31 as a digit of
// base 32 (0-9, a-v; 'f' is white, 'v' blinking white).

#include "preview/color_preview.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "kit/scripted_terminal.hpp"

namespace hued {
namespace {

constexpr int kRow = 10;
constexpr int kFirstCol = 20;
constexpr int kLastCol = 68;
// The colour set before each preview, so that "keeps the colour" shows.
constexpr int kColourBefore = 2;

std::string ColourMap(const CellGrid& grid, int row, int from, int to) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuv";
  std::string map;
  for (int col = from; col <= to; ++col)
    map += kDigits[static_cast<size_t>(test::ForegroundAt(grid, row, col))];
  return map;
}

struct PreviewFixture : ::testing::Test {
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);

  void SetUp() override { SetColor(con, kColourBefore, 0); }

  // The colour map of the sentence after a preview at row 10, column 20.
  std::string Preview(std::string_view colorKode) {
    MoveTo(con, kRow, kFirstCol);
    ShowColorPreview(con, colorKode);
    return ColourMap(con.screen, kRow, kFirstCol, kLastCol);
  }
};

struct PreviewCase {
  std::string_view colorKode;
  std::string_view colours;  // of the 49 cells "This is what this users ColorKode would look like"
};

const std::string kAll7(49, '7');

TEST_F(PreviewFixture, ColoursEveryCharacterFromTheColorKode) {
  const PreviewCase cases[] = {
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
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.colorKode);
    SetColor(con, kColourBefore);
    EXPECT_EQ(Preview(c.colorKode), c.colours);
  }
}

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

TEST_F(PreviewFixture, LeavesTheForegroundAtTheLastColourUsedAndTheBackgroundAlone) {
  struct LeftCase {
    std::string_view colorKode;
    int foreground;
  };
  const LeftCase cases[] = {
      {"|15|04|07|09", 15},  // the 41st non-blank character takes the first code
      {"|01|02|03", 2},     {"|5|", 5}, {"|31", 31}, {"|-1", kColourBefore}, {"", kNoCodeColor},
  };
  for (const LeftCase& c : cases) {
    SCOPED_TRACE(c.colorKode);
    SetColor(con, kColourBefore, 4);
    Preview(c.colorKode);
    EXPECT_EQ(con.foreground, c.foreground);
    EXPECT_EQ(con.background, 4);
    for (int col = kFirstCol; col <= kLastCol; ++col)
      ASSERT_EQ(test::BackgroundAt(con.screen, kRow, col), 4) << col;
  }
}

TEST_F(PreviewFixture, BlinkingCodeKeepsABackgroundAboveSeven) {
  SetColor(con, kColourBefore, 9);
  Preview("|31");
  EXPECT_EQ(con.background, 9);
  EXPECT_EQ(test::BackgroundAt(con.screen, kRow, kFirstCol), 1);
  EXPECT_EQ(test::ForegroundAt(con.screen, kRow, kFirstCol), 31);
}

TEST_F(PreviewFixture, TwoPreviewsInARowDoNotInfluenceEachOther) {
  struct PairCase {
    std::string_view first;
    std::string_view second;
    std::string_view secondColours;
  };
  const PairCase cases[] = {
      {"|01|02|03|04", "|05|06", "5656656656566565665656556565656566565655656556565"},
      {"|12|13", "", kAll7},
      {"|01|02|03|04|05|06|07|08|09|10|11", "|12", "ccccccccccccccccccccccccccccccccccccccccccccccccc"},
      {"|01|02", "|-1", "2222222222222222222222222222222222222222222222222"},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + std::string(c.second));
    Preview(c.first);
    SetColor(con, kColourBefore);
    EXPECT_EQ(Preview(c.second), c.secondColours);
  }
}

TEST_F(PreviewFixture, NearTheRowEndEachCharacterFollowsThePrintingRules) {
  MoveTo(con, 5, 70);
  ShowColorPreview(con, "|14");
  EXPECT_EQ(test::RowText(con.screen, 5, 70, 80), std::string(kSampleSentence.substr(0, 11)));
  EXPECT_EQ(test::RowText(con.screen, 6, 1, 38), std::string(kSampleSentence.substr(11)));
  EXPECT_EQ(con.cursor, (Position{6, 39}));
}

}  // namespace
}  // namespace hued
