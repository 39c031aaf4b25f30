// PC attributes as curses colours: the PC numbering mapped, bright colours
// real or bold by depth, and pair numbers that fit and never collide.

#include "terminal/curses_colours.hpp"

#include <gtest/gtest.h>

#include <set>

#include "console/cell_grid.hpp"

namespace hued {
namespace {

constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6, kWhite = 7;

TEST(CursesColours, PcColoursMapToCursesColours) {
  struct Case {
    int pc;
    int sixteen;
    int eight;
  };
  const Case cases[] = {
      {0, kBlack, kBlack},      {1, kBlue, kBlue},       {2, kGreen, kGreen},   {3, kCyan, kCyan},
      {4, kRed, kRed},          {5, kMagenta, kMagenta}, {6, kYellow, kYellow}, {7, kWhite, kWhite},
      {8, kBlack + 8, kBlack},  {9, kBlue + 8, kBlue},   {12, kRed + 8, kRed},  {14, kYellow + 8, kYellow},
      {15, kWhite + 8, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pc);
    EXPECT_EQ(CursesColourOf(c.pc, ColourDepth::Sixteen), c.sixteen);
    EXPECT_EQ(CursesColourOf(c.pc, ColourDepth::Eight), c.eight);
  }
}

TEST(CursesColours, BrightIsBoldOnlyWithEightColoursAndBlinkIsBlink) {
  const CellLook sixteen = LookOf(MakeAttribute(9, 1), ColourDepth::Sixteen);
  EXPECT_EQ(sixteen.foreground, kBlue + 8);
  EXPECT_EQ(sixteen.background, kBlue);
  EXPECT_FALSE(sixteen.bold);

  const CellLook eight = LookOf(MakeAttribute(9, 1), ColourDepth::Eight);
  EXPECT_EQ(eight.foreground, kBlue);
  EXPECT_TRUE(eight.bold);

  const CellLook blinking = LookOf(MakeAttribute(28, 0), ColourDepth::Sixteen);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground, kRed + 8);

  const CellLook plain = LookOf(MakeAttribute(15, 3), ColourDepth::None);
  EXPECT_TRUE(plain.bold);
  EXPECT_TRUE(plain.reverse);
  EXPECT_EQ(plain.pair, 0);
}

TEST(CursesColours, EveryAttributeHasItsOwnPairAndOnlyEightColoursUsePairZero) {
  EXPECT_EQ(LookOf(MakeAttribute(7, 0), ColourDepth::Eight).pair, 0);
  for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
    SCOPED_TRACE(depth == ColourDepth::Sixteen ? "sixteen" : "eight");
    const int first = depth == ColourDepth::Sixteen ? 1 : 0;
    std::set<int> pairs;
    const int foregrounds = depth == ColourDepth::Sixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < foregrounds; ++fg) {
        const int pair = LookOf(MakeAttribute(fg, bg), depth).pair;
        EXPECT_GE(pair, first);
        EXPECT_LT(pair, PairsNeeded(depth));
        pairs.insert(pair);
      }
    }
    EXPECT_EQ(static_cast<int>(pairs.size()), PairsNeeded(depth) - first);
  }
}

TEST(CursesColours, DepthFollowsTheTerminalsColoursAndPairs) {
  EXPECT_EQ(ColourDepthOf(256, 65536), ColourDepth::Sixteen);
  EXPECT_EQ(ColourDepthOf(16, 256), ColourDepth::Sixteen);
  EXPECT_EQ(ColourDepthOf(16, 64), ColourDepth::Eight);
  EXPECT_EQ(ColourDepthOf(8, 64), ColourDepth::Eight);
  EXPECT_EQ(ColourDepthOf(8, 16), ColourDepth::None);
  EXPECT_EQ(ColourDepthOf(0, 0), ColourDepth::None);
}

}  // namespace
}  // namespace hued
