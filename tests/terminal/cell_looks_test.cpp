// PC attributes as curses colours: the PC numbering mapped, bright colours
// real or bold by depth, and pair numbers that fit and never collide.

#include "terminal/cell_looks.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "console/cell_grid.hpp"

namespace hued {
namespace {

// Checks how a PC attribute becomes a curses look at each colour depth: single colours from a
// table, whole attributes with their bold, blink and reverse flags, the numbering of colour pairs,
// and last the choice of depth. The constants are the curses colour numbers, written out so that
// the expected values need no curses header.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6, kWhite = 7;

struct ColorCase {
  int pc;
  int sixteen;
  int eight;
};

void PrintTo(const ColorCase& c, std::ostream* out) {
  *out << "PC colour " << c.pc;
}

// The two numberings swap the bits for red and blue: PC 3, cyan, is binary 011 and becomes 110,
// which is 6. Bright colours keep their 8 at depth Sixteen and lose it at depth Eight.
const ColorCase kColorCases[] = {
    {0, kBlack, kBlack},      {1, kBlue, kBlue},       {2, kGreen, kGreen},   {3, kCyan, kCyan},
    {4, kRed, kRed},          {5, kMagenta, kMagenta}, {6, kYellow, kYellow}, {7, kWhite, kWhite},
    {8, kBlack + 8, kBlack},  {9, kBlue + 8, kBlue},   {12, kRed + 8, kRed},  {14, kYellow + 8, kYellow},
    {15, kWhite + 8, kWhite},
};

struct PcColor : ::testing::TestWithParam<ColorCase> {};

TEST_P(PcColor, MapsToItsCursesColor) {
  EXPECT_EQ(CursesColorOf(GetParam().pc, ColorDepth::Sixteen), GetParam().sixteen);
  EXPECT_EQ(CursesColorOf(GetParam().pc, ColorDepth::Eight), GetParam().eight);
}

INSTANTIATE_TEST_SUITE_P(Colors, PcColor, ::testing::ValuesIn(kColorCases),
                         [](const auto& info) { return "Pc" + std::to_string(info.param.pc); });

TEST(CursesColors, BrightIsBoldOnlyWithEightColorsAndBlinkIsBlink) {
  const CellLook sixteen = LookOf(MakeAttribute(9, 1), ColorDepth::Sixteen);
  EXPECT_EQ(sixteen.foreground, kBlue + 8);
  EXPECT_EQ(sixteen.background, kBlue);
  EXPECT_FALSE(sixteen.bold);

  const CellLook eight = LookOf(MakeAttribute(9, 1), ColorDepth::Eight);
  EXPECT_EQ(eight.foreground, kBlue);
  EXPECT_TRUE(eight.bold);

  // 28 is 16 for blink plus 12, light red, so the foreground is kRed + 8 = 9.
  const CellLook blinking = LookOf(MakeAttribute(28, 0), ColorDepth::Sixteen);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground, kRed + 8);

  const CellLook plain = LookOf(MakeAttribute(15, 3), ColorDepth::None);
  EXPECT_TRUE(plain.bold);
  EXPECT_TRUE(plain.reverse);
  EXPECT_EQ(plain.pair, 0);
}

TEST(CursesColors, OnlyEightColorsUsePairZero) {
  // Curses reserves pair 0 for the terminal's default colours, by convention white on black, which
  // is the attribute 7 on 0.
  EXPECT_EQ(LookOf(MakeAttribute(7, 0), ColorDepth::Eight).pair, 0);
}

struct PairsAtDepth : ::testing::TestWithParam<ColorDepth> {};

TEST_P(PairsAtDepth, EveryAttributeHasItsOwnPair) {
  const ColorDepth depth = GetParam();
  // At depth Sixteen pair 0 stays unused, so the numbers start at 1.
  const int first = depth == ColorDepth::Sixteen ? 1 : 0;
  std::set<int> pairs;
  const int foregrounds = depth == ColorDepth::Sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const int pair = LookOf(MakeAttribute(fg, bg), depth).pair;
      EXPECT_GE(pair, first);
      EXPECT_LT(pair, PairsNeeded(depth));
      pairs.insert(pair);
    }
  }
  // The numbers lie between first and PairsNeeded - 1, so this count means that none in the range
  // is left out. One pair for each of 16 x 8 attributes makes 128 numbers and a PairsNeeded of
  // 129.
  EXPECT_EQ(static_cast<int>(pairs.size()), PairsNeeded(depth) - first);
}

INSTANTIATE_TEST_SUITE_P(Depths, PairsAtDepth, ::testing::Values(ColorDepth::Sixteen, ColorDepth::Eight),
                         [](const auto& info) {
                           return std::string(info.param == ColorDepth::Sixteen ? "Sixteen" : "Eight");
                         });

TEST(CursesColors, DepthFollowsTheTerminalsColorsAndPairs) {
  EXPECT_EQ(ColorDepthOf(256, 65536), ColorDepth::Sixteen);
  EXPECT_EQ(ColorDepthOf(16, 256), ColorDepth::Sixteen);
  // Sixteen colours are not enough by themselves: 64 pairs cover just the 8 x 8 combinations of
  // depth Eight.
  EXPECT_EQ(ColorDepthOf(16, 64), ColorDepth::Eight);
  EXPECT_EQ(ColorDepthOf(8, 64), ColorDepth::Eight);
  EXPECT_EQ(ColorDepthOf(8, 16), ColorDepth::None);
  EXPECT_EQ(ColorDepthOf(0, 0), ColorDepth::None);
}

}  // namespace
}  // namespace hued
