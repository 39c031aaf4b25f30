// Printing the last screen: cells as glyphs with a colour change only where
// the attribute changes.

#include "terminal/last_screen.hpp"

#include <algorithm>

#include "base/cp437.hpp"
#include "terminal/cell_glyphs.hpp"

namespace hued {

namespace {

// The foreground colour is not looked at, since these glyphs show none of it. A blank on a
// coloured background counts as content and is printed.
bool IsPlainBlank(const Cell& cell) {
  const bool blankGlyph = cell.ch == 0x00 || cell.ch == 0x20 || cell.ch == 0xFF;
  return blankGlyph && cell.attr.Background() == 0;
}

// The cells of `row` up to column `upTo`, reset at the end.
void AppendCells(std::string& out, const CellGrid& grid, int row, int upTo, const LastScreenCodes& codes) {
  // Without this flag, a first cell whose attribute equals a default-built Attribute would be
  // printed with no look set. With `upTo` at 0 or below nothing is appended, not even a reset.
  bool styled = false;
  Attribute current;
  for (int col = 1; col <= upTo; ++col) {
    const Cell& cell = grid.At(row, col);
    if (!styled || !(cell.attr == current)) {
      out += codes.reset;
      out += codes.setLook(LookOf(cell.attr, codes.depth));
      current = cell.attr;
      styled = true;
    }
    if (codes.utf8) {
      AppendUtf8(out, Utf8GlyphOf(cell.ch));
    } else {
      out += NarrowGlyphOf(cell.ch).ascii;
    }
  }
  if (styled) out += codes.reset;
}

}  // namespace

namespace {

bool ContentAfter(const CellGrid& grid, Position cursor) {
  for (int row = std::max(cursor.row, 1); row <= kScreenRows; ++row) {
    // The cell under the cursor counts too; rows below the cursor's start again at column 1.
    for (int col = row == cursor.row ? std::max(cursor.col, 1) : 1; col <= kScreenCols; ++col) {
      if (!IsPlainBlank(grid.At(row, col))) return true;
    }
  }
  return false;
}

int LastRowWithContent(const CellGrid& grid) {
  for (int row = kScreenRows; row >= 1; --row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      if (!IsPlainBlank(grid.At(row, col))) return row;
    }
  }
  return 0;
}

}  // namespace

std::string LastScreenOutput(const CellGrid& grid, Position cursor, const LastScreenCodes& codes) {
  const int width = std::clamp(codes.width, 1, kScreenCols);
  const bool belowEverything = ContentAfter(grid, cursor);
  // With the cursor at row 5, column 10 and nothing from there on, rows 1 to 4 are printed here
  // and columns 1 to 9 of row 5 below.
  const int fullRows =
      belowEverything ? LastRowWithContent(grid) : std::clamp(cursor.row - 1, 0, kScreenRows);
  std::string out;
  for (int row = 1; row <= fullRows; ++row) {
    int used = width;
    while (used > 0 && IsPlainBlank(grid.At(row, used))) --used;
    AppendCells(out, grid, row, used, codes);
    // Compared with the unclamped width: on a terminal wider than the grid a full row does not
    // reach the margin, so it still needs its line break.
    if (!(codes.fullRowWraps && used == codes.width)) out += "\r\n";
  }
  // Trailing blanks stay in this row, as they carry the terminal's cursor to its column.
  if (!belowEverything && cursor.row >= 1 && cursor.row <= kScreenRows) {
    AppendCells(out, grid, cursor.row, std::min(cursor.col - 1, width), codes);
  }
  return out;
}

}  // namespace hued
