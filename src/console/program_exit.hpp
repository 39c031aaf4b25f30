// How the program ends from deep inside a screen: the fatal report, a break
// during field entry, or a lost terminal throw ProgramExit, and the program
// entry returns its status. Nothing else is thrown through the screens.

#pragma once

#include <string>

namespace hued {

struct ProgramExit {
  int status = 0;
};

// A failing file or console service; the program entry turns it into the
// fatal report with this message.
struct ServiceFailure {
  std::string message;
};

}  // namespace hued
