// The one wait for a single key, with the clock and date panels in the top
// corners kept current while the program is idle.

#pragma once

#include <string>

#include "console/console.hpp"

namespace hued {

// The first key typed; pastes and refused input are passed over. Leaves
// the colours at 3 on 0, as the last panel drawing set them.
Key WaitForKey(Console& con);
// The same key as its key text, exactly as polled (not lower-cased).
std::string WaitKey(Console& con);
void DrawClock(Console& con);

}  // namespace hued
