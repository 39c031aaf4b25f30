// The key table and the decoding of characters. Enter arrives as 13 (nonl),
// Backspace as 127 or KEY_BACKSPACE and becomes 8, control characters pass
// as themselves (raw mode lets Ctrl+C, Ctrl+S, Ctrl+Q, Ctrl+Z through), and a
// typed non-ASCII character becomes its code page 437 byte.

#include "terminal/curses_keys.hpp"

#include <curses.h>

#include "base/cp437.hpp"
#include "console/keys.hpp"

namespace hued {

namespace {

using namespace key;

constexpr unsigned char kBackTab = 15;   // Shift+Tab
constexpr unsigned char kCtrlSpace = 3;  // Ctrl+@, the zero character

constexpr KeyBinding kBindings[] = {
    {kUp, KEY_UP, nullptr, nullptr},
    {kDown, KEY_DOWN, nullptr, nullptr},
    {kLeft, KEY_LEFT, nullptr, nullptr},
    {kRight, KEY_RIGHT, nullptr, nullptr},
    {kHome, KEY_HOME, nullptr, nullptr},
    {kHome, KEY_FIND, nullptr, nullptr},  // ESC [ 1 ~ on vt220-style keypads
    {kHome, KEY_A1, nullptr, nullptr},
    {kEnd, KEY_END, nullptr, nullptr},
    {kEnd, KEY_SELECT, nullptr, nullptr},  // ESC [ 4 ~
    {kEnd, KEY_C1, nullptr, nullptr},
    {kPgUp, KEY_PPAGE, nullptr, nullptr},
    {kPgUp, KEY_A3, nullptr, nullptr},
    {kPgDn, KEY_NPAGE, nullptr, nullptr},
    {kPgDn, KEY_C3, nullptr, nullptr},
    {kIns, KEY_IC, nullptr, nullptr},
    {kDel, KEY_DC, nullptr, nullptr},
    {kBackTab, KEY_BTAB, nullptr, nullptr},
    {kF1 + 0, KEY_F(1), nullptr, nullptr},
    {kF1 + 1, KEY_F(2), nullptr, nullptr},
    {kF1 + 2, KEY_F(3), nullptr, nullptr},
    {kF1 + 3, KEY_F(4), nullptr, nullptr},
    {kF1 + 4, KEY_F(5), nullptr, nullptr},
    {kF1 + 5, KEY_F(6), nullptr, nullptr},
    {kF1 + 6, KEY_F(7), nullptr, nullptr},
    {kF1 + 7, KEY_F(8), nullptr, nullptr},
    {kF1 + 8, KEY_F(9), nullptr, nullptr},
    {kF1 + 9, KEY_F(10), nullptr, nullptr},
    {kF11, KEY_F(11), nullptr, nullptr},
    {kF12, KEY_F(12), nullptr, nullptr},
    {kCtrlLeft, 0, "kLFT5", nullptr},
    {kCtrlRight, 0, "kRIT5", nullptr},
    {kCtrlEnd, 0, "kEND5", nullptr},
    // Entries such as screen lack the modified keys that the terminal
    // underneath still sends.
    {kCtrlLeft, 0, nullptr, "\033[1;5D"},
    {kCtrlRight, 0, nullptr, "\033[1;5C"},
    {kCtrlEnd, 0, nullptr, "\033[1;5F"},
    {kCtrlEnd, 0, nullptr, "\033[4;5~"},
    {kCtrlLeft, 0, nullptr, "\033Od"},  // rxvt
    {kCtrlRight, 0, nullptr, "\033Oc"},
    {kCtrlEnd, 0, nullptr, "\033[8^"},
};

}  // namespace

std::span<const KeyBinding> KeyBindings() {
  return kBindings;
}

KeyCodeMap BuildKeyCodeMap(const std::function<int(const char*)>& codeOfCapability,
                           const std::function<int(const char*)>& codeOfSequence) {
  KeyCodeMap codes;
  for (const KeyBinding& binding : kBindings) {
    int code = binding.cursesCode;
    if (binding.capability != nullptr) code = codeOfCapability(binding.capability);
    if (binding.sequence != nullptr) code = codeOfSequence(binding.sequence);
    // The first binding of a code wins: a terminal's own entry beats a
    // taught sequence that happens to give the same code.
    if (code > 0) codes.emplace(code, binding.scan);
  }
  return codes;
}

DecodedKey DecodeKey(bool isKeyCode, int value, const KeyCodeMap& codes) {
  if (isKeyCode) {
    if (value == KEY_BACKSPACE) return {std::string(1, kBackspace)};
    if (value == KEY_ENTER) return {std::string(1, kEnter)};
    const auto found = codes.find(value);
    if (found == codes.end()) return {};
    return {Extended(found->second)};
  }
  if (value == 0) return {Extended(kCtrlSpace)};
  if (value == 127) return {std::string(1, kBackspace)};
  if (value > 0 && value < 127) return {std::string(1, static_cast<char>(value))};
  const int byte = Cp437ByteOf(static_cast<char32_t>(value));
  // A glyph of a control byte (such as the arrow of ESC) would act as that
  // control key, so it is refused like a character without a glyph.
  if (byte < 0x80) return {{}, true};
  return {std::string(1, static_cast<char>(byte))};
}

std::string AltKeyText(int next) {
  const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
  if (!letter) return {};
  return Extended(AltLetterScan(static_cast<char>(next)));
}

}  // namespace hued
