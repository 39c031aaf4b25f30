// The state of the open ncurses terminal, shared by the files of the device
// (opening and closing, painting, key reading). Only these files include
// curses.h: its macros (timeout, erase, clear, ...) stay out of the program.

#pragma once

#include <curses.h>
#include <termios.h>

#include <string>
#include <string_view>

#include "console/cell_grid.hpp"
#include "console/terminal_device.hpp"
#include "terminal/curses_colours.hpp"
#include "terminal/curses_cursor.hpp"
#include "terminal/curses_keys.hpp"

namespace hued {

struct CursesTerminal {
  SCREEN* screen = nullptr;
  bool open = false;
  bool utf8 = true;
  ColourDepth depth = ColourDepth::Sixteen;
  KeyCodeMap keyCodes;
  CursorControl cursor;
  termios savedModes{};  // the terminal's modes before curses changed them

  // What the terminal shows, to repaint after a resize and to skip rows
  // that did not change.
  CellGrid shown;
  CursorView shownCursor;
  bool painted = false;
  int paintedLines = 0;
  int paintedCols = 0;

  int earlyEmptyReads = 0;  // consecutive reads that gave nothing before their time
  bool lost = false;        // the terminal hung up: nothing more is written to it

  ~CursesTerminal();
};

// Writes bytes straight to the terminal after whatever curses has sent.
void WriteTerminalBytes(std::string_view bytes);

void ShowCells(CursesTerminal& terminal, const CellGrid& grid, CursorView cursor);
// Paints every cell again, as after a resize.
void RepaintAll(CursesTerminal& terminal);
std::string ReadKey(CursesTerminal& terminal, int timeoutMs);
// Restores the terminal, stops the program, and takes the terminal back
// with every cell repainted once it is continued.
void SuspendTerminal(CursesTerminal& terminal);

}  // namespace hued
