// A key press as the program compares it: a named key or a character (a code
// page 437 byte), with its modifiers. There is one value per key the PC
// keyboard gives a code: Shift is dropped where the PC ignores it, a
// combination the PC has no code for is the unknown key, a letter under Ctrl
// or Alt is kept in lower case, and Enter, Esc, Backspace and Tab are named
// even when they came as Ctrl+M, Ctrl+[, Ctrl+H and Ctrl+I. So two keys are
// equal exactly when the PC would report the same key text. The key text
// itself (one character, or a zero byte and the scan code) is made in
// KeyText and nowhere else.

#pragma once

#include <cstdint>
#include <string>

namespace hued {

enum class KeyName : uint8_t {
  Character,  // `ch` holds the byte
  Enter,
  Esc,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Unknown,  // a key or combination without a PC code, all alike
};

// Modifier bits.
inline constexpr uint8_t kShift = 1;
inline constexpr uint8_t kCtrl = 2;
inline constexpr uint8_t kAlt = 4;

struct Key {
  KeyName name = KeyName::Unknown;
  uint8_t ch = 0;  // Character only
  uint8_t modifiers = 0;

  constexpr bool operator==(const Key&) const = default;
};

constexpr Key NamedKey(KeyName name) {
  return Key{name, 0, 0};
}

// Ctrl with a letter (either case) or one of @ [ \ ] ^ _ and the blank. The
// canonical value: Ctrl+H is Backspace, Ctrl+I Tab, Ctrl+M Enter, Ctrl+[ Esc,
// Ctrl+@ the same key as Ctrl+blank. Anything else is the unknown key.
constexpr Key CtrlKey(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  switch (c) {
    case 'h':
      return NamedKey(KeyName::Backspace);
    case 'i':
      return NamedKey(KeyName::Tab);
    case 'm':
      return NamedKey(KeyName::Enter);
    case '[':
      return NamedKey(KeyName::Esc);
    case '@':
    case ' ':
      return Key{KeyName::Character, ' ', kCtrl};
    case '\\':
    case ']':
    case '^':
    case '_':
      return Key{KeyName::Character, static_cast<uint8_t>(c), kCtrl};
    default:
      break;
  }
  if (c >= 'a' && c <= 'z') return Key{KeyName::Character, static_cast<uint8_t>(c), kCtrl};
  return NamedKey(KeyName::Unknown);
}

// What one byte is as a key of its own, as a terminal sends it: a control
// byte is Ctrl with its letter or symbol (or Enter, Esc, Backspace, Tab), the
// zero byte is Ctrl+blank, DEL is Backspace, and every other byte is that
// character.
constexpr Key KeyOfByte(uint8_t byte) {
  if (byte == 0) return CtrlKey(' ');
  if (byte == 0x7F) return NamedKey(KeyName::Backspace);
  if (byte < 0x20) return CtrlKey(static_cast<char>(byte + 0x40));
  return Key{KeyName::Character, byte, 0};
}

// A character key as written in the program: CharKey('V'), CharKey('[').
constexpr Key CharKey(char c) {
  return KeyOfByte(static_cast<uint8_t>(c));
}

// The key pressed together with further modifiers, or the unknown key where
// the PC has no code for the combination.
Key WithModifiers(Key key, uint8_t modifiers);

// The key text: one character, or a zero byte and the scan code.
std::string KeyText(Key key);

// The one byte the key types into a field, or -1 for a key that types none:
// a character without modifiers, Ctrl with a letter or symbol that has a
// control character, and Enter, Esc, Backspace and Tab.
int TypedByte(Key key);

// How the program's texts name the key: "V", "[", "Home", "PgUp", "F1",
// "Ctrl+Z", "Alt+X", "Shift+Tab".
std::string KeyLabel(Key key);

// Equal, or both characters without modifiers that differ only in the case
// of an ASCII letter.
constexpr bool SameKeyAnyCase(Key a, Key b) {
  if (a == b) return true;
  if (a.name != KeyName::Character || b.name != KeyName::Character || a.modifiers != 0 || b.modifiers != 0) {
    return false;
  }
  const auto lower = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c; };
  return lower(a.ch) == lower(b.ch);
}

}  // namespace hued
