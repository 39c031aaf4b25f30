// Signals while the terminal is in the program's modes. Every signal whose
// default action ends the process either ends it through the normal way
// out or, for the crash signals, restores the terminal in its handler. An
// ending signal (SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE,
// SIGXCPU, the real-time signals, ...) only records itself; the next key read
// turns it into ProgramExit{128 + signal}, so the program leaves through its
// normal way out and the terminal is restored there. A crash signal cannot
// wait: its handler writes precomputed restore bytes, puts back the saved
// terminal modes with async-signal-safe calls only, and re-raises. SIGXFSZ
// is ignored for the rest of the run, so a write past the file-size limit
// fails with EFBIG and is reported like a full disk. SIGWINCH is recorded
// for the key reader, which follows the new size. A SIGTSTP sent from
// outside (the terminal sends none in raw mode) is recorded too: the key
// reader then suspends the way Ctrl+Z does, so the terminal is given back
// whole, bracketed paste and cursor shape included, which curses' own stop
// handler does not do.

#pragma once

#include <termios.h>

#include <string_view>

namespace hued {

// Installs the handlers; call after newterm, which installs its own for
// SIGINT and SIGTERM.
void InstallSignalHandlers(std::string_view crashRestoreBytes, const termios& savedModes);
// The ending signal received since the handlers were installed, or 0.
int ReceivedEndSignal();
// True once after each SIGWINCH.
bool TakeResizeSignal();
// True once after a SIGTSTP sent to the program.
bool TakeStopSignal();
// Back to the default actions (the terminal is restored).
void RemoveSignalHandlers();
// Stops the process with SIGTSTP's default action and returns once it is
// continued. False when SIGTSTP is ignored (whoever started the program
// asked for no stops) and nothing was done.
bool StopUntilContinued();

}  // namespace hued
