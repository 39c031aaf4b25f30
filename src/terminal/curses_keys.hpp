// Key decoding of the terminal device: what curses reports for a key press
// becomes the key text the console hands out (keys.hpp). All keys without a
// character are found in one table, by curses key code, by an extended
// terminfo name whose code curses assigns at run time, or by the raw bytes a
// terminal sends without an entry for them.

#pragma once

#include <functional>
#include <span>
#include <string>
#include <unordered_map>

namespace hued {

struct KeyBinding {
  unsigned char scan;      // the PC scan code of the key text
  int cursesCode;          // a fixed KEY_* code, or 0
  const char* capability;  // an extended terminfo key name, or nullptr
  const char* sequence;    // raw bytes to teach curses, or nullptr
};

std::span<const KeyBinding> KeyBindings();

// curses key code -> PC scan code.
using KeyCodeMap = std::unordered_map<int, unsigned char>;

// Builds the map from the table. `codeOfCapability` gives the code curses
// assigned to an extended key name (0 when the terminal has none);
// `codeOfSequence` gives the code that curses reports for raw bytes, teaching
// them first if needed (0 when they cannot be taught).
KeyCodeMap BuildKeyCodeMap(const std::function<int(const char*)>& codeOfCapability,
                           const std::function<int(const char*)>& codeOfSequence);

struct DecodedKey {
  std::string text;   // empty: the press is ignored
  bool beep = false;  // a typed character that has no code page 437 byte
};

// One result of get_wch: `isKeyCode` when it returned KEY_CODE_YES.
DecodedKey DecodeKey(bool isKeyCode, int value, const KeyCodeMap& codes);

// The key text of Esc followed at once by `next` (a character): Alt+letter,
// or empty when the two are separate keys.
std::string AltKeyText(int next);

}  // namespace hued
