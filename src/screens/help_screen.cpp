// Drawing a help screen. Items look like the viewer's legend ("(" and ") "
// in 3, the key in 11, "- " in 1, the text in 9), the title is in 15, the
// heading of the keys reached from the screen in 11 and the closing hint in
// 3, all on black. A table of two columns puts its second at 50, as the
// viewer's legend does, and fills the rows left to right. The screen's own
// keys start on row 4; the heading stands on row 13, or further down when
// the keys above reach it, with its keys two rows below it.

#include "screens/help_screen.hpp"

#include <algorithm>
#include <string_view>

#include "console/key_wait.hpp"

namespace hued {

namespace {

constexpr int kFirstItemRow = 4;
constexpr int kHeadingRow = 13;
constexpr int kItemColumn = 10;
constexpr int kColumnWidth = 40;

void DrawText(Console& con, int row, int col, int color, std::string_view text) {
  MoveTo(con, row, col);
  SetColor(con, color);
  PrintText(con, text, true);
}

// Returns the last row drawn on.
int DrawItems(Console& con, const KeyTable& table, int firstRow) {
  int index = 0;
  int lastRow = firstRow;
  for (const ScreenKey& key : table.keys) {
    const int row = firstRow + index / table.helpColumns;
    const int col = kItemColumn + (index % table.helpColumns) * kColumnWidth;
    DrawLegendItem(con, LegendLook::Legend, row, col, HelpLabel(key), key.help);
    lastRow = row;
    ++index;
  }
  return lastRow;
}

}  // namespace

void ShowHelpScreen(Console& con, const KeyTable& screen, const KeyTable& reached) {
  SetColor(con, 7, 0);
  ClearScreen(con);
  DrawText(con, 2, screen.helpTitle.col, 15, screen.helpTitle.text);
  const int lastRow = DrawItems(con, screen, kFirstItemRow);
  const int headingRow = std::max(kHeadingRow, lastRow + 2);
  DrawText(con, headingRow, reached.helpTitle.col, 11, reached.helpTitle.text);
  DrawItems(con, reached, headingRow + 2);
  DrawText(con, 23, 29, 3, "Press any key to go back");
  WaitForKey(con);
}

}  // namespace hued
