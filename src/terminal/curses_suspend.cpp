// Suspending on a real terminal. Before the stop the terminal gets back what
// the shell had: the user's cursor shape, the normal screen, the saved
// terminal modes and the keypad off (endwin). After the stop the next
// update puts curses' modes back, and the whole screen is repainted, since
// the shell has drawn over it in the meantime. A lost terminal is left
// alone: nothing can be given back to it.

#include "terminal/curses_device.hpp"
#include "terminal/signals.hpp"
#include "terminal/curses_terminal.hpp"

namespace hued {

namespace {

// Modes the program turns on for itself beyond curses' own, turned off
// while the shell has the terminal and on again afterwards.
void LeaveProgramModes(CursesTerminal& terminal) {
  WriteTerminalBytes(TerminfoBytes(CursorResetBytes(terminal.cursor)));
  // Or the shell would get its pastes wrapped in markers.
  SetBracketedPaste(terminal, false);
}

void EnterProgramModes(CursesTerminal& terminal) {
  // Whatever shape the shell left, the next show sets the program's again.
  terminal.cursor.known = false;
  SetBracketedPaste(terminal, true);
}

}  // namespace

void SuspendTerminal(CursesTerminal& terminal) {
  if (!terminal.open || terminal.lost) return;
  LeaveProgramModes(terminal);
  endwin();
  StopUntilContinued();
  // A stop asked for from outside while this one was under way is this one.
  TakeStopSignal();
  EnterProgramModes(terminal);
  RepaintAll(terminal);
}

}  // namespace hued
