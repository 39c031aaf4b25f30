// The PC's key codes, of which key texts are made: one character for an
// ordinary key, a zero byte and the scan code for keys without a character.
// Only KeyText builds key texts from keys; tests write expected texts with
// these.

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
inline constexpr char kCtrlZ = 26;

// Scan codes of the two-character key texts.
inline constexpr unsigned char kF1 = 59;  // F1-F10 are 59-68
inline constexpr unsigned char kF11 = 133;
inline constexpr unsigned char kF12 = 134;
inline constexpr unsigned char kHome = 71;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPgUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kEnd = 79;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPgDn = 81;
inline constexpr unsigned char kIns = 82;
inline constexpr unsigned char kDel = 83;
inline constexpr unsigned char kCtrlLeft = 115;
inline constexpr unsigned char kCtrlRight = 116;
inline constexpr unsigned char kCtrlEnd = 117;
// Ctrl+blank (and Ctrl+@): the zero byte on a terminal.
inline constexpr unsigned char kCtrlSpace = 3;

// The one text of every key the PC has no code for (such as Ctrl+Alt+Up,
// or a sequence no keyboard sends): a scan code that no PC key has.
inline constexpr unsigned char kUnknown = 255;

// The scan code of Alt+letter (a-z, either case), as on the PC keyboard; 0
// for anything but a letter.
unsigned char AltLetterScan(char letter);

}  // namespace hued::key
