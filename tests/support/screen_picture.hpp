// Screen checks that read like the screen. A region of the cell grid is
// printed as a picture: every screen row of the region as its glyphs (UTF-8,
// code page 437 glyphs), followed by a row with one colour digit per cell,
// and, only where some cell of the row has a background other than black, a
// third row with the backgrounds. A test compares the picture with one drawn
// by hand in a raw string literal, so the expected screen stands in the test
// as the operator would see it.
//
// Color digits: the foreground 0-31 as one digit of base 32, so 0-9 and a-f
// are the sixteen colours (a = 10 light green, b = 11 light cyan, c = 12 light
// red, f = 15 white) and g-v the same colours blinking (g = 16 blinking black,
// s = 28 blinking light red, v = 31 blinking white). A blank in the colour the
// screen was cleared in shows as a blank: those are the cells nothing was
// printed on, and every other cell, blanks printed in another colour included,
// shows its digit. Backgrounds are 1-7, black shows as a blank.
//
// Lines end without trailing blanks, and the picture ends with its last line
// that is not empty, so the blank rows at the bottom of a region need not be
// drawn. A drawn picture may start with a line break after R"( and end with
// the indentation before )".
//
//   EXPECT_TRUE(ShowsPicture(grid, {.top = 9, .left = 27, .bottom = 9, .right = 52}, R"(
//   (V) - Edit the HUE listing
//   3b3111999999999999999999999
//   )"));

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/cell_grid.hpp"

namespace hued::test {

// Rows top to bottom and columns left to right, 1-based and inclusive.
struct Region {
  int top = 1;
  int left = 1;
  int bottom = kScreenRows;
  int right = kScreenCols;
  // The foreground of the blanks the screen was cleared with: 7 when it was
  // cleared in the colours the program starts with, 3 after a key wait.
  int clearedIn = 7;
};

inline constexpr Region kWholeScreen{};

std::string PictureOf(const CellGrid& grid, const Region& region);

// A hand-drawn picture in the form PictureOf gives: the line break after the
// opening of a raw string, the indentation before its end and trailing
// blanks of every line dropped.
std::string Picture(std::string_view drawn);

// Passes when the region shows `drawn`; a failure prints both pictures and
// the first screen row and column where they differ.
::testing::AssertionResult ShowsPicture(const CellGrid& grid, const Region& region, std::string_view drawn);

}  // namespace hued::test
