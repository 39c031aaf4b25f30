// The PC's codes for every key, and the one place a key becomes its key
// text. Every function here first brings its key to the one value of its PC
// key, so a key built by hand still gives the text the PC would report.

#include "console/key.hpp"

#include <cstddef>
#include <string>

#include "console/key_codes.hpp"

namespace hued {

namespace {

// A key without a character of its own, or one whose character the PC
// gives only without modifiers (Enter, Esc, Backspace, Tab).
struct PcKey {
  KeyName name;
  const char* label;
  char character;       // 0: none
  unsigned char plain;  // scan codes; 0: the PC has no code for it
  unsigned char shift;
  unsigned char ctrl;
  unsigned char alt;
};

// In the order of KeyName, from Enter on.
constexpr PcKey kPcKeys[] = {
    {KeyName::Enter, "Enter", 13, 0, 0, 0, 28},        {KeyName::Esc, "Esc", 27, 0, 0, 0, 1},
    {KeyName::Backspace, "Backspace", 8, 0, 0, 0, 14}, {KeyName::Tab, "Tab", 9, 0, 15, 0, 165},
    {KeyName::Up, "Up", 0, 72, 72, 141, 152},          {KeyName::Down, "Down", 0, 80, 80, 145, 160},
    {KeyName::Left, "Left", 0, 75, 75, 115, 155},      {KeyName::Right, "Right", 0, 77, 77, 116, 157},
    {KeyName::Home, "Home", 0, 71, 71, 119, 151},      {KeyName::End, "End", 0, 79, 79, 117, 159},
    {KeyName::PgUp, "PgUp", 0, 73, 73, 132, 153},      {KeyName::PgDn, "PgDn", 0, 81, 81, 118, 161},
    {KeyName::Ins, "Ins", 0, 82, 82, 146, 162},        {KeyName::Del, "Del", 0, 83, 83, 147, 163},
    {KeyName::F1, "F1", 0, 59, 84, 94, 104},           {KeyName::F2, "F2", 0, 60, 85, 95, 105},
    {KeyName::F3, "F3", 0, 61, 86, 96, 106},           {KeyName::F4, "F4", 0, 62, 87, 97, 107},
    {KeyName::F5, "F5", 0, 63, 88, 98, 108},           {KeyName::F6, "F6", 0, 64, 89, 99, 109},
    {KeyName::F7, "F7", 0, 65, 90, 100, 110},          {KeyName::F8, "F8", 0, 66, 91, 101, 111},
    {KeyName::F9, "F9", 0, 67, 92, 102, 112},          {KeyName::F10, "F10", 0, 68, 93, 103, 113},
    {KeyName::F11, "F11", 0, 133, 135, 137, 139},      {KeyName::F12, "F12", 0, 134, 136, 138, 140},
};

constexpr bool InKeyNameOrder() {
  for (size_t i = 0; i < std::size(kPcKeys); ++i) {
    if (static_cast<size_t>(kPcKeys[i].name) != i + static_cast<size_t>(KeyName::Enter)) return false;
  }
  return static_cast<size_t>(KeyName::Unknown) == std::size(kPcKeys) + static_cast<size_t>(KeyName::Enter);
}
static_assert(InKeyNameOrder());

const PcKey& PcKeyOf(KeyName name) {
  return kPcKeys[static_cast<size_t>(name) - static_cast<size_t>(KeyName::Enter)];
}

// Alt with a key that is not a letter: the PC scan code of that key. A
// shifted symbol is its key (US layout), so the first symbol of each scan
// code is the one a key keeps.
struct AltSymbol {
  unsigned char byte;
  unsigned char scan;
};
constexpr AltSymbol kAltSymbols[] = {
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127},
    {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},  {';', 39},  {'\'', 40},
    {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53},  {' ', 57},  {'!', 120}, {'@', 121},
    {'#', 122}, {'$', 123}, {'%', 124}, {'^', 125}, {'&', 126}, {'*', 127}, {'(', 128}, {')', 129},
    {'_', 130}, {'+', 131}, {'{', 26},  {'}', 27},  {':', 39},  {'"', 40},  {'~', 41},  {'|', 43},
    {'<', 51},  {'>', 52},  {'?', 53},
};

const AltSymbol* AltSymbolOf(uint8_t byte) {
  for (const AltSymbol& symbol : kAltSymbols) {
    if (symbol.byte == byte) return &symbol;
  }
  return nullptr;
}

// The PC numbers its Alt+letter keys by keyboard row.
unsigned char AltLetterScan(uint8_t letter) {
  static constexpr unsigned char kByLetter[26] = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
  };
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<uint8_t>(letter - 'A' + 'a');
  return kByLetter[letter - 'a'];
}

bool IsAsciiLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

uint8_t AsciiLowerByte(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
}

constexpr Key kUnknownKey = NamedKey(KeyName::Unknown);

Key CharacterWith(uint8_t ch, uint8_t modifiers) {
  // A control byte is the key it stands for.
  if (ch < 0x20 || ch == 0x7F) return WithModifiers(KeyOfByte(ch), modifiers);
  const bool ctrl = (modifiers & kCtrl) != 0;
  const bool alt = (modifiers & kAlt) != 0;
  if (ctrl && alt) return kUnknownKey;
  if (ctrl) return CtrlKey(static_cast<char>(ch));
  if (alt) {
    if (IsAsciiLetter(ch)) return Key{KeyName::Character, AsciiLowerByte(ch), kAlt};
    const AltSymbol* symbol = AltSymbolOf(ch);
    if (symbol == nullptr) return kUnknownKey;
    for (const AltSymbol& first : kAltSymbols) {
      if (first.scan == symbol->scan) return Key{KeyName::Character, first.byte, kAlt};
    }
  }
  // Shift is already in the character.
  return KeyOfByte(ch);
}

Key NamedWith(KeyName name, uint8_t modifiers) {
  const PcKey& pc = PcKeyOf(name);
  const bool ctrl = (modifiers & kCtrl) != 0;
  const bool alt = (modifiers & kAlt) != 0;
  // With Ctrl or Alt the PC ignores Shift; it has no Ctrl+Alt codes at all.
  if (ctrl && alt) return kUnknownKey;
  if (alt) return pc.alt != 0 ? Key{name, 0, kAlt} : kUnknownKey;
  if (ctrl) return pc.ctrl != 0 ? Key{name, 0, kCtrl} : kUnknownKey;
  if ((modifiers & kShift) != 0) {
    if (pc.shift == 0) return kUnknownKey;
    return pc.shift == pc.plain ? NamedKey(name) : Key{name, 0, kShift};
  }
  return NamedKey(name);
}

Key Canonical(Key key) {
  return WithModifiers(key, 0);
}

}  // namespace

Key WithModifiers(Key key, uint8_t modifiers) {
  const uint8_t all = key.modifiers | modifiers;
  switch (key.name) {
    case KeyName::Unknown:
      return kUnknownKey;
    case KeyName::Character:
      return CharacterWith(key.ch, all);
    default:
      return NamedWith(key.name, all);
  }
}

std::string KeyText(Key key) {
  key = Canonical(key);
  if (key.name == KeyName::Unknown) return key::Extended(key::kUnknown);
  if (key.name == KeyName::Character) {
    if (key.modifiers == kAlt) {
      if (IsAsciiLetter(key.ch)) return key::Extended(AltLetterScan(key.ch));
      return key::Extended(AltSymbolOf(key.ch)->scan);
    }
    if (key.modifiers == kCtrl && key.ch == ' ') return key::Extended(key::kCtrlSpace);
    return std::string(1, static_cast<char>(TypedByte(key)));
  }
  const PcKey& pc = PcKeyOf(key.name);
  switch (key.modifiers) {
    case kAlt:
      return key::Extended(pc.alt);
    case kCtrl:
      return key::Extended(pc.ctrl);
    case kShift:
      return key::Extended(pc.shift);
    default:
      return pc.character != 0 ? std::string(1, pc.character) : key::Extended(pc.plain);
  }
}

int TypedByte(Key key) {
  key = Canonical(key);
  if (key.name == KeyName::Character) {
    if (key.modifiers == 0) return key.ch;
    if (key.modifiers == kCtrl && key.ch != ' ') return key.ch & 0x1F;
    return -1;
  }
  if (key.name == KeyName::Unknown || key.modifiers != 0) return -1;
  const char character = PcKeyOf(key.name).character;
  return character != 0 ? static_cast<unsigned char>(character) : -1;
}

std::string KeyLabel(Key key) {
  key = Canonical(key);
  if (key.name == KeyName::Unknown) return "Unknown";
  std::string label;
  if ((key.modifiers & kShift) != 0) label += "Shift+";
  if ((key.modifiers & kCtrl) != 0) label += "Ctrl+";
  if ((key.modifiers & kAlt) != 0) label += "Alt+";
  if (key.name != KeyName::Character) return label + PcKeyOf(key.name).label;
  if (key.modifiers == 0) return label + static_cast<char>(key.ch);
  if (key.ch == ' ') return label + "Space";
  return label + static_cast<char>(key.ch >= 'a' && key.ch <= 'z' ? key.ch - 'a' + 'A' : key.ch);
}

}  // namespace hued
