// PC attributes as curses colours: the PC numbering mapped, bright colours
// real or bold by depth, and pair numbers that fit and never collide.

#include "terminal/curses_colours.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "console/cell_grid.hpp"

namespace hued {
namespace {

// Pins down the translation of PC colours and attributes to curses for three colour depths. A
// table covers single colours, LookOf is checked for its flags and pair numbers, and ColourDepthOf
// for the limits between the depths. CellLook carries the result: the colours, the flags and the
// pair that ties a foreground to a background.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6, kWhite = 7;

struct ColourCase {
  int pc;
  int sixteen;
  int eight;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << "PC colour " << c.pc;
}

// Curses counts red as 1 and blue as 4, the PC the other way round, so 1 and 4 trade places, and
// so do 3 and 6. PC 12 is 4 + 8 and becomes 1 + 8 = 9, or plain 1 at depth Eight.
const ColourCase kColourCases[] = {
    {0, kBlack, kBlack},      {1, kBlue, kBlue},       {2, kGreen, kGreen},   {3, kCyan, kCyan},
    {4, kRed, kRed},          {5, kMagenta, kMagenta}, {6, kYellow, kYellow}, {7, kWhite, kWhite},
    {8, kBlack + 8, kBlack},  {9, kBlue + 8, kBlue},   {12, kRed + 8, kRed},  {14, kYellow + 8, kYellow},
    {15, kWhite + 8, kWhite},
};

struct PcColour : ::testing::TestWithParam<ColourCase> {};

TEST_P(PcColour, MapsToItsCursesColour) {
  EXPECT_EQ(CursesColourOf(GetParam().pc, ColourDepth::Sixteen), GetParam().sixteen);
  EXPECT_EQ(CursesColourOf(GetParam().pc, ColourDepth::Eight), GetParam().eight);
}

INSTANTIATE_TEST_SUITE_P(Colours, PcColour, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return "Pc" + std::to_string(info.param.pc); });

TEST(CursesColours, BrightIsBoldOnlyWithEightColoursAndBlinkIsBlink) {
  const CellLook sixteen = LookOf(MakeAttribute(9, 1), ColourDepth::Sixteen);
  EXPECT_EQ(sixteen.foreground, kBlue + 8);
  EXPECT_EQ(sixteen.background, kBlue);
  EXPECT_FALSE(sixteen.bold);

  // Attribute 9 is blue plus 8; with eight colours that 8 has no colour number and turns into
  // bold.
  const CellLook eight = LookOf(MakeAttribute(9, 1), ColourDepth::Eight);
  EXPECT_EQ(eight.foreground, kBlue);
  EXPECT_TRUE(eight.bold);

  const CellLook blinking = LookOf(MakeAttribute(28, 0), ColourDepth::Sixteen);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground, kRed + 8);

  // Without colours the pair is 0, and foreground 15 on background 3 shows through bold and
  // reverse.
  const CellLook plain = LookOf(MakeAttribute(15, 3), ColourDepth::None);
  EXPECT_TRUE(plain.bold);
  EXPECT_TRUE(plain.reverse);
  EXPECT_EQ(plain.pair, 0);
}

TEST(CursesColours, OnlyEightColoursUsePairZero) {
  EXPECT_EQ(LookOf(MakeAttribute(7, 0), ColourDepth::Eight).pair, 0);
}

struct PairsAtDepth : ::testing::TestWithParam<ColourDepth> {};

TEST_P(PairsAtDepth, EveryAttributeHasItsOwnPair) {
  const ColourDepth depth = GetParam();
  const int first = depth == ColourDepth::Sixteen ? 1 : 0;
  std::set<int> pairs;
  // At depth Eight a bright foreground has the number of its plain colour, as 9 has that of 1
  // above, and differs by bold, so only 0 to 7 can have pairs of their own.
  const int foregrounds = depth == ColourDepth::Sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const int pair = LookOf(MakeAttribute(fg, bg), depth).pair;
      EXPECT_GE(pair, first);
      EXPECT_LT(pair, PairsNeeded(depth));
      pairs.insert(pair);
    }
  }
  // The set drops duplicates, so two attributes sharing a pair lower the count. At depth Eight 8 x
  // 8 attributes give the 64 numbers 0 to 63.
  EXPECT_EQ(static_cast<int>(pairs.size()), PairsNeeded(depth) - first);
}

INSTANTIATE_TEST_SUITE_P(Depths, PairsAtDepth, ::testing::Values(ColourDepth::Sixteen, ColourDepth::Eight),
                         [](const auto& info) {
                           return std::string(info.param == ColourDepth::Sixteen ? "Sixteen" : "Eight");
                         });

TEST(CursesColours, DepthFollowsTheTerminalsColoursAndPairs) {
  EXPECT_EQ(ColourDepthOf(256, 65536), ColourDepth::Sixteen);
  EXPECT_EQ(ColourDepthOf(16, 256), ColourDepth::Sixteen);
  // The number of pairs decides as well as the number of colours: 16 colours with 64 pairs give
  // Eight, and 8 colours with 16 pairs give None.
  EXPECT_EQ(ColourDepthOf(16, 64), ColourDepth::Eight);
  EXPECT_EQ(ColourDepthOf(8, 64), ColourDepth::Eight);
  EXPECT_EQ(ColourDepthOf(8, 16), ColourDepth::None);
  EXPECT_EQ(ColourDepthOf(0, 0), ColourDepth::None);
}

}  // namespace
}  // namespace hued
