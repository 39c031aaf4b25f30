// How the program ends from deep inside a screen: the fatal report, a break
// during field entry, or a lost terminal throw ProgramExit, and the program
// entry returns its status. The only other thing thrown through the screens
// is a failing service's ServiceFailure, which the entry turns into the fatal
// report.

#pragma once

#include "base/errors.hpp"

namespace hued {

struct ProgramExit {
  int status = 0;
};

}  // namespace hued
