// The state of the open ncurses terminal, shared by the files of the device
// (opening and closing, painting, key reading). Only these files include
// curses.h: its macros (timeout, erase, clear, ...) stay out of the program.

#pragma once

#include <curses.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/cell_grid.hpp"
#include "console/terminal_device.hpp"
#include "terminal/cell_looks.hpp"
#include "terminal/curses_cursor.hpp"
#include "terminal/key_parser.hpp"

namespace hued {

struct CursesTerminal {
  SCREEN* screen = nullptr;
  bool open = false;
  bool utf8 = true;
  ColorDepth depth = ColorDepth::Sixteen;
  KeyParser keys;
  // Bracketed paste on and off, as terminfo strings; empty when the
  // terminal has no such mode.
  std::string pasteOn;
  std::string pasteOff;
  bool pasteMode = false;
  // Said on standard error at exit when TERM named no usable description.
  std::string fallbackNote;
  CursorControl cursor;
  // The colour pairs defined so far, by pair number.
  std::vector<bool> pairsDefined;
  termios savedModes{};  // the terminal's modes before curses changed them

  // What the terminal shows, to repaint after a resize and to skip rows
  // that did not change.
  CellGrid shown;
  CursorView shownCursor;
  bool painted = false;
  int paintedLines = 0;
  int paintedCols = 0;

  bool lost = false;  // the terminal hung up: nothing more is written to it

  ~CursesTerminal();
};

// Writes bytes straight to the terminal after whatever curses has sent.
void WriteTerminalBytes(std::string_view bytes);
// The bytes a terminfo string stands for, through tputs: its padding is
// honoured (sent as padding characters, or dropped where the terminal
// needs none), never printed as text.
std::string TerminfoBytes(std::string_view capability);
// Fills pasteOn and pasteOff from the description (or TERM).
void FindBracketedPaste(CursesTerminal& terminal);

// Smaller than 80x24: the screen is clipped and the hint says so.
bool TerminalTooSmall();
void ShowCells(CursesTerminal& terminal, const CellGrid& grid, CursorView cursor);
// Paints every cell again, as after a resize.
void RepaintAll(CursesTerminal& terminal);
InputEvent ReadInput(CursesTerminal& terminal, int timeoutMs);
void DiscardTypedAhead(CursesTerminal& terminal);
// Restores the terminal, stops the program, and takes the terminal back
// with every cell repainted once it is continued.
void SuspendTerminal(CursesTerminal& terminal);

}  // namespace hued
