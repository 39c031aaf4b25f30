// The terminal device on a real terminal, through ncursesw: opens the
// terminal on standard input and output, fills the TerminalDevice seam, and
// closes the terminal leaving the program's last screen in the terminal's
// normal scrollback with the cursor after the last output. Whatever way the
// program leaves (normal end, fatal report, a lost terminal, any signal
// whose default action ends the process) the terminal's modes are restored.
// Input is read here as raw bytes and decided by the key parser; curses
// only draws.

#pragma once

#include <memory>
#include <string>

#include "console/cell_grid.hpp"
#include "console/terminal_device.hpp"

namespace hued {

struct CursesTerminal;

// The open terminal, or nullptr with `error` set. Call setlocale first: the
// locale decides whether glyphs go out as UTF-8 or as line drawing and ASCII.
std::shared_ptr<CursesTerminal> OpenCursesTerminal(std::string& error);

// Turns the terminal's bracketed paste mode on or off; the device turns it
// on when it opens and off when it closes. Whoever hands the terminal to
// another program (or stops this one) in between turns it off first and on
// again afterwards. Nothing happens on a terminal without the mode.
void SetBracketedPaste(CursesTerminal& terminal, bool on);

TerminalDevice CursesDevice(const std::shared_ptr<CursesTerminal>& terminal);

// Restores the terminal and prints `lastScreen` up to `cursorAfter` (row 26
// for after the whole screen) into the terminal's normal screen, so the shell
// continues below the program's last output. A lost terminal gets nothing.
// When TERM named no usable description, says on standard error which one
// was used instead. Later calls do nothing.
void CloseCursesTerminal(CursesTerminal& terminal, const CellGrid& lastScreen, Position cursorAfter);

}  // namespace hued
