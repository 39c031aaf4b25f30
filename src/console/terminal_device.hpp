// The seam between the console and a real terminal: cells and the cursor go
// out, input events come in. `main` fills it with the ncurses device, tests
// with a scripted one. A device may end the program by throwing ProgramExit from
// any of these (a lost terminal, SIGTERM), after restoring the terminal.

#pragma once

#include <functional>
#include <string>

#include "console/cell_grid.hpp"
#include "console/key.hpp"

namespace hued {

enum class CursorShape { Hidden, Underline, Block };

struct CursorView {
  Position at;
  CursorShape shape = CursorShape::Hidden;
};

// One piece of input: a key, a byte or character that no key can carry, or
// a whole bracketed paste. A paste is text, never keys: it carries only its
// first line.
enum class InputKind { None, Key, Refused, Paste };

struct InputEvent {
  InputKind kind = InputKind::None;  // None: nothing came in time
  Key key;                           // Key
  std::string text;                  // Paste: code page 437 bytes of the first line
  bool cut = false;                  // Paste: a line break ended the first line, the rest is dropped
  bool refusedSome = false;          // Paste: characters of the first line had no code page 437 byte
  bool sameBurst = false;            // came in the same burst of input as the event before it
};

struct TerminalDevice {
  // Makes the terminal show `grid` and the cursor; sends only changed cells.
  std::function<void(const CellGrid& grid, CursorView cursor)> show;
  // The one way input comes in: waits up to timeoutMs (0: only looks,
  // negative: no limit) for the next event; kind None when none came in
  // time. Field entry takes every kind; a single-key wait passes over all
  // but keys.
  std::function<InputEvent(int timeoutMs)> readInput;
  // Discards keys typed ahead.
  std::function<void()> discardInput;
  std::function<void()> beep;
  // Gives the terminal back to the shell (its own modes and screen), stops
  // the program as a job control stop does, and returns once the program is
  // continued, with the terminal taken over again and every cell repainted.
  // Empty on devices that cannot stop.
  std::function<void()> suspend;
};

}  // namespace hued
