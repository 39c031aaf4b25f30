// The program's last screen as plain terminal output, printed after curses
// has left the terminal so that it stays in the normal screen and its
// scrollback. When nothing stands at or after the cursor, every row above
// the cursor is printed and then the cursor's row up to the cursor, so the
// terminal's cursor ends where the program's did. When something does (the
// menu below the clock panels, say), every row down to the last one with
// something on it is printed and the cursor ends below them. Either way the
// shell continues below the program's output. Blank cells on black at the
// end of a row are left out; each row ends with the colours reset.

#pragma once

#include <functional>
#include <string>

#include "console/cell_grid.hpp"
#include "terminal/cell_looks.hpp"

namespace hued {

struct LastScreenCodes {
  std::string reset;                                    // sgr0
  std::function<std::string(const CellLook&)> setLook;  // after a reset
  ColorDepth depth = ColorDepth::Sixteen;
  bool utf8 = true;  // else the ASCII stand-ins
  int width = kScreenCols;
  // A row filling the width has already moved the cursor down (automatic
  // margins without the newline glitch).
  bool fullRowWraps = false;
};

// `cursor` row 26 means after the whole screen.
std::string LastScreenOutput(const CellGrid& grid, Position cursor, const LastScreenCodes& codes);

}  // namespace hued
