// The last screen printed into the terminal's normal screen at exit: the
// rows the shell should see, colour changes only where they change, and the
// cursor left after the last output or below everything shown.

#include "terminal/last_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/cell_grid.hpp"

namespace hued {
namespace {

// Replaces the terminal's codes with readable tags, so the expected strings show where each reset
// and colour change falls.
struct LastScreen : ::testing::Test {
  LastScreen() {
    codes.reset = "<0>";
    // Shows the colours as the output code passes them, already in terminal order: PC colour 1
    // appears as 4, and 3 as 6.
    codes.setLook = [](const CellLook& look) {
      return "<" + std::to_string(look.foreground) + "/" + std::to_string(look.background) +
             (look.bold ? "b" : "") + ">";
    };
    grid.cells.fill(Cell{' ', MakeAttribute(7, 0)});
  }
  // Rows and columns count from 1. The cast keeps bytes above 0x7F as their PC character codes.
  void Put(int row, int col, std::string_view text, int fg = 7, int bg = 0) {
    for (char ch : text) grid.At(row, col++) = Cell{static_cast<uint8_t>(ch), MakeAttribute(fg, bg)};
  }
  std::string Output(Position cursor) { return LastScreenOutput(grid, cursor, codes); }

  CellGrid grid;
  LastScreenCodes codes;
};

TEST_F(LastScreen, ClosingLineEndsWithTheCursorOnTheNextRow) {
  Put(1, 1, "T", 11);
  Put(1, 2, "hanks", 3);
  EXPECT_EQ(Output({2, 1}), "<0><14/0>T<0><6/0>hanks<0>\r\n");
}

// The blank after "Hit" survives because it lies before the cursor, and no line end follows it.
TEST_F(LastScreen, CursorInsideARowPrintsThatRowUpToTheCursor) {
  Put(1, 1, "Disk full in module HUED");
  Put(3, 1, "Hit ");
  EXPECT_EQ(Output({3, 5}), "<0><7/0>Disk full in module HUED<0>\r\n\r\n<0><7/0>Hit <0>");
}

// Row 5 is reached by four line ends, and its two leading blanks are printed to put y in column 3.
TEST_F(LastScreen, SomethingBelowTheCursorIsPrintedAndTheCursorEndsBelowIt) {
  Put(1, 1, "x");
  Put(5, 3, "y");
  EXPECT_EQ(Output({3, 1}), "<0><7/0>x<0>\r\n\r\n\r\n\r\n<0><7/0>  y<0>\r\n");
}

TEST_F(LastScreen, ColoredBlanksStayAndPlainBlanksAtTheEndGo) {
  Put(1, 1, "  ", 7, 1);
  Put(1, 3, "a  ");
  EXPECT_EQ(Output({2, 1}), "<0><7/4>  <0><7/0>a<0>\r\n");
}

// Colour 15 is 7 plus the bright bit, hence 7 with bold.
TEST_F(LastScreen, EightColorsShowBrightAsBold) {
  codes.depth = ColorDepth::Eight;
  Put(1, 1, "!", 15);
  EXPECT_EQ(Output({2, 1}), "<0><7/0b>!<0>\r\n");
}

TEST_F(LastScreen, RowsAreClippedToTheTerminalWidth) {
  codes.width = 40;
  Put(1, 1, std::string(80, 'x'));
  EXPECT_EQ(Output({2, 1}), "<0><7/0>" + std::string(40, 'x') + "<0>\r\n");
}

// The terminal has already moved to the next row by itself; a line end would add an empty one.
TEST_F(LastScreen, AFullRowOnATerminalThatWrapsAtOnceNeedsNoLineEnd) {
  codes.fullRowWraps = true;
  Put(1, 1, std::string(80, 'x'));
  Put(2, 1, "y");
  EXPECT_EQ(Output({3, 1}), "<0><7/0>" + std::string(80, 'x') + "<0><0><7/0>y<0>\r\n");
}

TEST_F(LastScreen, WholeScreenWhenTheCursorWaitsAfterTheLastRow) {
  Put(25, 80, "z");
  std::string expected;
  for (int row = 1; row <= 24; ++row) expected += "\r\n";
  expected += "<0><7/0>" + std::string(79, ' ') + "z<0>\r\n";
  EXPECT_EQ(Output({26, 1}), expected);
}

TEST_F(LastScreen, WithoutUtf8CellsUseTheirAsciiStandIns) {
  codes.utf8 = false;
  Put(1, 1, "\xDA\xC4\xBF\x82");
  EXPECT_EQ(Output({2, 1}), "<0><7/0>+-+e<0>\r\n");
}

// Byte 0x1B must come out as its arrow glyph, since a raw ESC would start a control sequence.
TEST_F(LastScreen, Utf8CellsUseTheirPcGlyphs) {
  Put(1, 1, "\xDA\x1B\xB0");
  EXPECT_EQ(Output({2, 1}), "<0><7/0>┌←░<0>\r\n");
}

}  // namespace
}  // namespace hued
