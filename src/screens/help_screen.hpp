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

// The action of "?" and F1 on the screen whose table `screen` returns: its
// help screen, with the edit form's keys, which are reached from the viewer.
template <const KeyTable& (*screen)()>
AfterKey ShowHelpOf(Editor& editor, Key) {
  ShowHelpScreen(editor.console, screen(), EditFormKeys());
  return AfterKey::Stay;
}

}  // namespace hued
