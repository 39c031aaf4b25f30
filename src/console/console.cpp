// The cell model's printing rules. The cursor is always on the screen; when a
// character has gone into column 80 it stays there with wrapPending set, and
// the next character or line end moves to the next row. Moving down from row
// 24 or 25 scrolls rows 1-24 and lands on row 24: row 25 never scrolls.

#include "console/console.hpp"

#include <string>

namespace hued {

namespace {

Cell Blank(const Console& con) {
  return Cell{' ', MakeAttribute(con.foreground, con.background)};
}

void ScrollUp(Console& con) {
  for (int row = 1; row < kScreenRows - 1; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) con.screen.At(row, col) = con.screen.At(row + 1, col);
  }
  for (int col = 1; col <= kScreenCols; ++col) con.screen.At(kScreenRows - 1, col) = Blank(con);
}

void NextRow(Console& con) {
  con.wrapPending = false;
  con.cursor.col = 1;
  if (con.cursor.row >= kScreenRows - 1) {
    ScrollUp(con);
    con.cursor.row = kScreenRows - 1;
  } else {
    ++con.cursor.row;
  }
}

void PutChar(Console& con, char ch) {
  if (con.wrapPending) NextRow(con);
  con.screen.At(con.cursor.row, con.cursor.col) =
      Cell{static_cast<uint8_t>(ch), MakeAttribute(con.foreground, con.background)};
  if (con.cursor.col == kScreenCols) {
    con.wrapPending = true;
  } else {
    ++con.cursor.col;
  }
}

}  // namespace

void ClearScreen(Console& con) {
  con.screen.cells.fill(Blank(con));
  con.cursor = Position{1, 1};
  con.wrapPending = false;
}

void MoveTo(Console& con, int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return;
  con.cursor = Position{row, col};
  con.wrapPending = false;
}

void SetColor(Console& con, int fg) {
  if (fg < 0 || fg > 31) return;
  con.foreground = fg;
}

void SetColor(Console& con, int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) return;
  con.foreground = fg;
  con.background = bg;
}

void PrintText(Console& con, std::string_view text, bool endLine) {
  const int room = con.wrapPending ? 0 : kScreenCols - con.cursor.col + 1;
  const bool atRowStart = con.cursor.col == 1 && !con.wrapPending;
  if (static_cast<int>(text.size()) > room && !atRowStart) NextRow(con);
  for (char ch : text) PutChar(con, ch);
  if (endLine) NextRow(con);
}

void PrintPieces(Console& con, std::initializer_list<Piece> pieces, bool endLine) {
  for (const Piece& piece : pieces) {
    if (piece.background == kKeepBackground) {
      SetColor(con, piece.color);
    } else {
      SetColor(con, piece.color, piece.background);
    }
    PrintText(con, piece.text);
  }
  if (endLine) PrintText(con, "", true);
}

void PrintNumber(Console& con, int16_t n, bool endLine) {
  const int wide = n;
  std::string text = wide < 0 ? "-" : " ";
  text += std::to_string(wide < 0 ? -wide : wide);
  text += ' ';
  PrintText(con, text, endLine);
}

void Present(Console& con) {
  con.device.show(con.screen, CursorView{con.cursor, con.cursorShape});
}

std::optional<Key> NextKey(Console& con, int timeoutMs) {
  for (;;) {
    const InputEvent input = con.device.readInput(timeoutMs);
    if (input.kind == InputKind::None) return std::nullopt;
    if (input.kind == InputKind::Key) return input.key;
  }
}

std::string PollKey(Console& con) {
  Present(con);
  const std::optional<Key> key = NextKey(con, 0);
  return key ? KeyText(*key) : std::string{};
}

}  // namespace hued
