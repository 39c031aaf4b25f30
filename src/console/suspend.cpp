// Suspending through the terminal device. The screen the program had shown
// is sent first, so what the device repaints after the stop is the screen
// the operator left; the caller then draws its screen afresh as after any
// key it does not take.

#include "console/suspend.hpp"

namespace hued {

void SuspendProgram(Console& con) {
  if (!con.device.suspend) return;
  Present(con);
  con.device.suspend();
}

}  // namespace hued
