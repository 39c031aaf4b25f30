// Suspending the program from a single-key wait, as Ctrl+Z does in other
// full-screen programs: the terminal goes back to the shell until the
// program is continued. Field entry never suspends; there Ctrl+Z is typed.

#pragma once

#include "console/console.hpp"

namespace hued {

// Stops the program until it is continued; the terminal then shows the
// console's screen again. Does nothing on a device that cannot stop.
void SuspendProgram(Console& con);

}  // namespace hued
