// Key texts: one character for an ordinary key, a zero byte and the PC scan
// code for keys without a character. These are the values PollKey returns.

#pragma once

#include <string>
#include <string_view>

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

// Keys the key table has no entry for (such as Ctrl+Alt+Up, or a sequence
// no keyboard sends): one text for all of them, a scan code that no PC key
// has. Field entry ignores it; a single-key wait returns it like any key.
inline constexpr unsigned char kUnknown = 255;

// The scan code of Alt+letter (a-z), as on the PC keyboard.
unsigned char AltLetterScan(char letter);

}  // namespace hued::key
