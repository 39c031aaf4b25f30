// The text console: an 80x25 cell screen with the PC printing rules (fit or
// go to the next row, the cursor waiting after column 80, a line end that
// moves down once, rows 1-24 scrolling with row 25 fixed), the current
// colours, and the key poll. Every screen draws and reads only through these
// operations. Output reaches the terminal device whenever input is awaited.

#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "console/cell_grid.hpp"
#include "console/key.hpp"
#include "console/terminal_device.hpp"

namespace hued {

struct Console {
  TerminalDevice device;
  Clock clock;

  CellGrid screen;
  Position cursor;
  // Set after a character went into column 80: the next one starts a row.
  bool wrapPending = false;
  int foreground = 7;  // 0-31
  int background = 0;  // 0-15
  CursorShape cursorShape = CursorShape::Hidden;
  bool insertMode = false;  // of field entry, kept for the whole run
};

void ClearScreen(Console& con);
void MoveTo(Console& con, int row, int col);
// Out-of-range colour numbers leave the colour unchanged.
void SetColor(Console& con, int fg);
void SetColor(Console& con, int fg, int bg);
void PrintText(Console& con, std::string_view text, bool endLine = false);
void PrintNumber(Console& con, int16_t n, bool endLine = false);

// One piece of a drawn line: its text in its foreground, on its background
// or on the current one.
inline constexpr int kKeepBackground = -1;
struct Piece {
  std::string_view text;
  int color;
  int background = kKeepBackground;
};
// Each piece printed in its colours in turn (each print leaves them set for
// the next); with endLine the line is ended after the last.
void PrintPieces(Console& con, std::initializer_list<Piece> pieces, bool endLine = false);

// Sends the screen and cursor to the device.
void Present(Console& con);
// The next key within timeoutMs (0: only looks, negative: no limit), passing
// over pastes and refused input, which no single key can stand for (a wait
// of some milliseconds starts again after each); nothing when no key came in
// time.
std::optional<Key> NextKey(Console& con, int timeoutMs);
// Never waits: the key text of the next typed key, or an empty text.
std::string PollKey(Console& con);

}  // namespace hued
