// A terminal device for tests: input events come from a script through the
// device's one read function, shown cells are kept for the test to read,
// and the clock is a value the test sets. An event of kind None in the
// script (an empty key text) is one wait that times out. When the script is used up,
// any waiting read ends the program with kScriptEnded so a test never hangs.
// With clockFollowsWaits set, a timed-out wait moves the clock on by the
// time the wait asked for, as if that time had passed. With emptyPollLimit
// set, that many polls in a row on a used-up script end the program too, so
// a program that polls without ever waiting cannot spin forever. Without
// keepHistory nothing shown is kept, for runs where only the outcome counts.

#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.hpp"
#include "console/cell_grid.hpp"
#include "console/console.hpp"
#include "console/terminal_device.hpp"

namespace hued::test {

inline constexpr int kScriptEnded = 99;

struct ScriptedTerminal {
  std::deque<InputEvent> input;
  LocalTime time{2026, 12, 22, 13, 45, 0, 0};

  CellGrid shown;
  CursorView cursor;
  int shows = 0;
  int beeps = 0;
  int discards = 0;
  int suspends = 0;                      // calls of the device's suspend
  std::vector<int> timeouts;             // of every read, in order
  std::vector<CursorView> cursorsShown;  // of every show, in order
  bool clockFollowsWaits = false;
  int emptyPollLimit = 0;  // 0: a poll on a used-up script just finds no key
  bool keepHistory = true;
  int emptyPolls = 0;  // in a row, on a used-up script
};

TerminalDevice MakeDevice(ScriptedTerminal& term);
Clock MakeClock(ScriptedTerminal& term);
// A console on the scripted terminal, as the program starts it.
Console MakeConsole(ScriptedTerminal& term);

// Every key there is, each once: the characters and named keys alone and
// with every set of modifiers, as WithModifiers makes them.
const std::vector<Key>& EveryKey();
// The key whose key text `text` is (the inverse of KeyText over EveryKey),
// or nothing for a text no key has.
std::optional<Key> KeyOfText(std::string_view text);
// Whether `event` is the key `key`.
bool IsKey(const InputEvent& event, Key key);

// Appends the key of each character of `chars`, as a terminal sends it.
void TypeKeys(ScriptedTerminal& term, std::string_view chars);
void TypeKey(ScriptedTerminal& term, Key key);
// The key of a key text; an empty text is a wait that times out. Throws
// std::invalid_argument for a text no key has.
void TypeKey(ScriptedTerminal& term, std::string_view keyText);
// Input with its burst: a key, a refused byte, a bracketed paste;
// `sameBurst` when it came together with the input before it.
void InputKey(ScriptedTerminal& term, std::string_view keyText, bool sameBurst = false);
void InputRefusal(ScriptedTerminal& term, bool sameBurst = false);
void InputPaste(ScriptedTerminal& term, std::string firstLine, bool cut, bool refusedSome = false);

// The glyphs of a row (1-based) as UTF-8, or of columns [from, to].
std::string RowText(const CellGrid& grid, int row);
std::string RowText(const CellGrid& grid, int row, int from, int to);
// Every row's glyphs joined by newlines.
std::string ScreenText(const CellGrid& grid);
// Foreground (with 16 added for blink) of one cell.
int ForegroundAt(const CellGrid& grid, int row, int col);
int BackgroundAt(const CellGrid& grid, int row, int col);

}  // namespace hued::test
