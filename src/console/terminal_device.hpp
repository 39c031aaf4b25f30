// The seam between the console and a real terminal: cells and the cursor go
// out, key texts come in. `main` fills it with the ncurses device, tests with
// a scripted one. A device may end the program by throwing ProgramExit from
// any of these (a lost terminal, SIGTERM), after restoring the terminal.

#pragma once

#include <functional>
#include <string>

#include "console/cell_grid.hpp"

namespace hued {

enum class CursorShape { Hidden, Underline, Block };

struct CursorView {
  Position at;
  CursorShape shape = CursorShape::Hidden;
};

struct TerminalDevice {
  // Makes the terminal show `grid` and the cursor; sends only changed cells.
  std::function<void(const CellGrid& grid, CursorView cursor)> show;
  // Waits up to timeoutMs (0: only looks, negative: no limit) for one key.
  // Returns its key text, or an empty text when none came in time.
  std::function<std::string(int timeoutMs)> readKey;
  // Discards keys typed ahead.
  std::function<void()> discardInput;
  std::function<void()> beep;
  // Gives the terminal back to the shell (its own modes and screen), stops
  // the program as a job control stop does, and returns once the program is
  // continued, with the terminal taken over again and every cell repainted.
  // Empty on devices that cannot stop.
  std::function<void()> suspend;
};

}  // namespace hued
