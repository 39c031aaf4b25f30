// The PC's key codes that key texts are made of: one character for an
// ordinary key, a zero byte and the scan code for keys without a character.
// Only KeyText builds key texts from keys.

#pragma once

#include <string>

namespace hued::key {

inline std::string Extended(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kCtrlC = 3;

// Ctrl+blank (and Ctrl+@): the zero byte on a terminal.
inline constexpr unsigned char kCtrlSpace = 3;

// The one text of every key the PC has no code for (such as Ctrl+Alt+Up,
// or a sequence no keyboard sends): a scan code that no PC key has.
inline constexpr unsigned char kUnknown = 255;

}  // namespace hued::key
