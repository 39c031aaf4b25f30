// The help screens of the main menu and the viewer: every key the screen
// takes, and the keys of the edit screen reached from the viewer. A help
// screen waits for one key with the clock panels running; the caller then
// draws its own screen again.

#pragma once

#include <string_view>

#include "console/console.hpp"

namespace hued {

enum class HelpFor { MainMenu, Viewer };

// "?" or F1.
bool IsHelpKey(std::string_view key);

void ShowHelpScreen(Console& con, HelpFor screen);

}  // namespace hued
