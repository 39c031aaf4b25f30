// The printing rules of the cell model.

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "support/scripted_terminal.hpp"

namespace hued {
namespace {

using test::RowText;

struct PrintFixture : ::testing::Test {
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);
};

TEST_F(PrintFixture, FourteenCharactersFromColumn67EndOnTheNextRowWithoutScroll) {
  MoveTo(con, 1, 67);
  PrintText(con, "abcdefghijklmn", true);
  EXPECT_EQ(con.cursor, (Position{2, 1}));
  EXPECT_EQ(RowText(con.screen, 1, 67, 80), "abcdefghijklmn");
  EXPECT_EQ(RowText(con.screen, 2), std::string(80, ' '));
}

TEST_F(PrintFixture, TextThatDoesNotFitStartsTheNextRow) {
  MoveTo(con, 3, 75);
  PrintText(con, "0123456789");
  EXPECT_EQ(RowText(con.screen, 3, 75, 80), "      ");
  EXPECT_EQ(RowText(con.screen, 4, 1, 10), "0123456789");
  EXPECT_EQ(con.cursor, (Position{4, 11}));
}

TEST_F(PrintFixture, NumberPrintsWithSignPlaceAndTrailingBlank) {
  MoveTo(con, 5, 1);
  PrintNumber(con, 7);
  PrintText(con, "of");
  PrintNumber(con, -12);
  PrintNumber(con, -32768);
  EXPECT_EQ(RowText(con.screen, 5, 1, 16), " 7 of-12 -32768 ");
}

TEST_F(PrintFixture, MovingDownFromRow24ScrollsRowsAboveAndKeepsRow25) {
  MoveTo(con, 1, 1);
  PrintText(con, "top");
  MoveTo(con, 25, 1);
  PrintText(con, "bottom");
  MoveTo(con, 24, 1);
  PrintText(con, "last", true);
  EXPECT_EQ(con.cursor, (Position{24, 1}));
  EXPECT_EQ(RowText(con.screen, 23, 1, 4), "last");
  EXPECT_EQ(RowText(con.screen, 25, 1, 6), "bottom");
  EXPECT_EQ(RowText(con.screen, 1, 1, 3), "   ");
}

TEST_F(PrintFixture, BlinkingColourAndBackground) {
  SetColor(con, 28, 9);
  PrintText(con, "x");
  EXPECT_EQ(test::ForegroundAt(con.screen, 1, 1), 28);
  EXPECT_EQ(test::BackgroundAt(con.screen, 1, 1), 1);
}

}  // namespace
}  // namespace hued
