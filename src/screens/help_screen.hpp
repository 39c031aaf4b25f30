// The help screens of the main menu and the viewer, drawn from the key
// tables: every key the screen takes, and the keys of the edit screen
// reached from the viewer. A help screen waits for one key with the clock
// panels running; the caller then draws its own screen again.

#pragma once

#include "console/console.hpp"
#include "screens/screen_keys.hpp"

namespace hued {

// The keys of `screen` under its title, then those of `reached` under its
// heading.
void ShowHelpScreen(Console& con, const KeyTable& screen, const KeyTable& reached);

}  // namespace hued
