// Signals while the terminal is in the program's modes. An ending signal
// (SIGHUP, SIGTERM, SIGINT, SIGQUIT) only records itself; the next key read
// turns it into ProgramExit{128 + signal}, so the program leaves through its
// normal way out and the terminal is restored there. A crash signal cannot
// wait: its handler writes precomputed restore bytes, puts back the saved
// terminal modes with async-signal-safe calls only, and re-raises.

#pragma once

#include <termios.h>

#include <string_view>

namespace hued {

// Installs the handlers; call after newterm, which installs its own for
// SIGINT and SIGTERM.
void InstallSignalHandlers(std::string_view crashRestoreBytes, const termios& savedModes);
// The ending signal received since the handlers were installed, or 0.
int ReceivedEndSignal();
// Back to the default actions (the terminal is restored).
void RemoveSignalHandlers();
// Stops the process with SIGTSTP's default action and returns once it is
// continued. False when SIGTSTP is ignored (whoever started the program
// asked for no stops) and nothing was done.
bool StopUntilContinued();

}  // namespace hued
