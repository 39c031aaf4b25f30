// Painting the cell grid into curses. Only rows that changed since the last
// show are written, and doupdate sends only the cells that differ from what
// the terminal shows, so an idle screen costs no output. A terminal smaller
// than 80x24 shows the top left of the screen and a hint on its last line
// (and takes no keys but Ctrl+C meanwhile, see curses_input.cpp); any size
// change repaints every cell.

#include <algorithm>
#include <string_view>

#include "terminal/cell_glyphs.hpp"
#include "terminal/curses_terminal.hpp"

namespace hued {

namespace {

constexpr std::string_view kTooSmallHint = " Terminal too small: HUED needs 80x24 ";
constexpr Attribute kHintAttribute = MakeAttribute(15, 4);
constexpr int kUsableRows = 24;

attr_t AttributesOf(const CellLook& look) {
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.blink) attrs |= A_BLINK;
  if (look.reverse) attrs |= A_REVERSE;
  return attrs;
}

// The pair of `look`, defined with curses before it is first used (a pair
// defined while cells on screen use it would repaint them).
void DefinePairOnce(CursesTerminal& terminal, const CellLook& look) {
  const auto pair = static_cast<size_t>(look.pair);
  if (pair == 0 || pair >= terminal.pairsDefined.size() || terminal.pairsDefined[pair]) return;
  init_pair(static_cast<short>(look.pair), static_cast<short>(look.foreground),
            static_cast<short>(look.background));
  terminal.pairsDefined[pair] = true;
}

cchar_t CharacterOf(CursesTerminal& terminal, const Cell& cell) {
  const CellLook look = LookOf(cell.attr, terminal.depth);
  DefinePairOnce(terminal, look);
  const attr_t attrs = AttributesOf(look);
  const auto pair = static_cast<short>(look.pair);
  cchar_t out{};
  if (terminal.utf8) {
    const wchar_t text[2] = {static_cast<wchar_t>(Utf8GlyphOf(cell.ch)), 0};
    setcchar(&out, text, attrs, pair, nullptr);
    return out;
  }
  const NarrowGlyph glyph = NarrowGlyphOf(cell.ch);
  if (glyph.lineDrawing != 0) {
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t lineAttrs = A_NORMAL;
    short unusedPair = 0;
    getcchar(NCURSES_WACS(glyph.lineDrawing), text, &lineAttrs, &unusedPair, nullptr);
    setcchar(&out, text, lineAttrs | attrs, pair, nullptr);
    return out;
  }
  const wchar_t text[2] = {static_cast<wchar_t>(static_cast<unsigned char>(glyph.ascii)), 0};
  setcchar(&out, text, attrs, pair, nullptr);
  return out;
}

void PaintRow(CursesTerminal& terminal, const CellGrid& grid, int row) {
  if (row > LINES) return;
  const int width = std::min(COLS, kScreenCols);
  cchar_t line[kScreenCols];
  for (int col = 1; col <= width; ++col) line[col - 1] = CharacterOf(terminal, grid.At(row, col));
  mvwadd_wchnstr(stdscr, row - 1, 0, line, width);
}

void PaintHint(CursesTerminal& terminal) {
  const int width = std::min(COLS, static_cast<int>(kTooSmallHint.size()));
  cchar_t line[kTooSmallHint.size()];
  for (int i = 0; i < width; ++i) {
    line[i] = CharacterOf(terminal, Cell{static_cast<uint8_t>(kTooSmallHint[i]), kHintAttribute});
  }
  mvwadd_wchnstr(stdscr, LINES - 1, 0, line, width);
}

bool RowDiffers(const CellGrid& a, const CellGrid& b, int row) {
  for (int col = 1; col <= kScreenCols; ++col) {
    if (!(a.At(row, col) == b.At(row, col))) return true;
  }
  return false;
}

}  // namespace

bool TerminalTooSmall() {
  return LINES < kUsableRows || COLS < kScreenCols;
}

void ShowCells(CursesTerminal& terminal, const CellGrid& grid, CursorView cursor) {
  if (!terminal.open || terminal.lost) return;
  const bool full = !terminal.painted || terminal.paintedLines != LINES || terminal.paintedCols != COLS;
  if (full) werase(stdscr);
  for (int row = 1; row <= kScreenRows; ++row) {
    if (full || RowDiffers(grid, terminal.shown, row)) PaintRow(terminal, grid, row);
  }
  if (TerminalTooSmall()) PaintHint(terminal);
  terminal.shown = grid;
  terminal.shownCursor = cursor;
  terminal.painted = true;
  terminal.paintedLines = LINES;
  terminal.paintedCols = COLS;

  const bool cursorOnScreen = cursor.at.row <= std::min(LINES, kScreenRows) && cursor.at.col <= COLS &&
                              !(TerminalTooSmall() && cursor.at.row == LINES);
  const CursorShape shape = cursorOnScreen ? cursor.shape : CursorShape::Hidden;
  if (shape != CursorShape::Hidden) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, cursor.at.row - 1, cursor.at.col - 1);
  } else {
    leaveok(stdscr, TRUE);
  }
  wnoutrefresh(stdscr);
  doupdate();
  ApplyCursorShape(terminal.cursor, shape);
}

void RepaintAll(CursesTerminal& terminal) {
  terminal.painted = false;
  clearok(curscr, TRUE);
  ShowCells(terminal, terminal.shown, terminal.shownCursor);
}

}  // namespace hued
