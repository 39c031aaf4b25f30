// The one way a failure ends the program: the message line naming the module
// and a code location, the open files closed, "Hit any key to return to
// system", one unechoed key, then ProgramExit with status 1.

#pragma once

#include <functional>
#include <string_view>

#include "console/console.hpp"

namespace hued {

[[noreturn]] void FatalReport(Console& con, std::string_view message,
                              const std::function<void()>& closeFiles);

// The ending after "*Break*" in field entry: from "Hit any key" on.
[[noreturn]] void BreakEnding(Console& con);

}  // namespace hued
