// The cursor of the terminal device: hidden except during field entry, where
// it is an underline (a block in insert mode). A terminal with DECSCUSR (the
// Ss and Se capabilities) gets the shape set and later reset to the user's
// own; others get curs_set's normal and very visible cursors, which are the
// underline and the block on the Linux console.

#pragma once

#include <string>

#include "console/terminal_device.hpp"

namespace hued {

struct CursorPlan {
  int visibility = 0;      // curs_set's argument
  int shapeParameter = 0;  // of Ss; 0 sends nothing
};

CursorPlan PlanCursor(CursorShape shape, bool terminalSetsShape);

struct CursorControl {
  std::string setShape;    // Ss with %p1, empty when the terminal has none
  std::string resetShape;  // Se
  CursorShape shown = CursorShape::Hidden;
  bool shapeChanged = false;  // Ss was sent: Se is owed at exit
  bool known = false;         // `shown` is what the terminal shows
};

// Reads Ss and Se of the current terminal.
CursorControl CursorControlOfTerminal();
// Shows the cursor as `shape`; call after doupdate placed it.
void ApplyCursorShape(CursorControl& control, CursorShape shape);
// The bytes that give the user's cursor back (Se when it is owed).
std::string CursorResetBytes(const CursorControl& control);

}  // namespace hued
