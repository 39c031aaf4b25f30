// Key decoding of the terminal device: what curses reports becomes the PC
// key texts, through the one table and the character rules.

#include "terminal/curses_keys.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/keys.hpp"
// Last: its macros must not reach the headers above.
#include <curses.h>

namespace hued {
namespace {

// Feeds key codes and characters to DecodeKey and AltKeyText and compares the texts they give,
// with Scan building the expected text for a PC scan code. BuildKeyCodeMap gets two functions in
// place of a terminal: the first looks up a key's name in the terminal's entry, the second teaches
// a raw sequence and returns its code, and 0 stands for no code. The resulting map is then handed
// to DecodeKey.
std::string Scan(unsigned char code) {
  return key::Extended(code);
}

KeyCodeMap TerminalWithoutExtendedKeys() {
  int next = 1000;
  // Codes from 1000 up lie above the KEY_ constants of ncurses, so a taught code cannot hide a
  // real key. next is captured by reference and lives only until this function returns.
  return BuildKeyCodeMap([](const char*) { return 0; }, [&next](const char*) { return next++; });
}

// isKeyCode is needed because key codes and characters overlap: in ncurses 259 is KEY_UP, but as a
// character it is U+0103.
struct KeyCase {
  const char* name;
  bool isKeyCode;
  int value;
  std::string text;
  bool beep;
};

TEST(CursesKeyDecoding, EveryKeyBecomesItsPcKeyText) {
  const KeyCodeMap codes = TerminalWithoutExtendedKeys();
  // F11 and F12 do not follow on from F1 to F10, which are 59 to 68. A character without a usable
  // byte gives an empty text and a beep, an unknown key code an empty text without one. The left
  // arrow is refused because its code page 437 byte is 0x1B, which would read as Esc.
  const KeyCase cases[] = {
      {"up", true, KEY_UP, Scan(72), false},
      {"down", true, KEY_DOWN, Scan(80), false},
      {"left", true, KEY_LEFT, Scan(75), false},
      {"right", true, KEY_RIGHT, Scan(77), false},
      {"home", true, KEY_HOME, Scan(71), false},
      {"home as find", true, KEY_FIND, Scan(71), false},
      {"end", true, KEY_END, Scan(79), false},
      {"end as select", true, KEY_SELECT, Scan(79), false},
      {"page up", true, KEY_PPAGE, Scan(73), false},
      {"page down", true, KEY_NPAGE, Scan(81), false},
      {"insert", true, KEY_IC, Scan(82), false},
      {"delete", true, KEY_DC, Scan(83), false},
      {"F1", true, KEY_F(1), Scan(59), false},
      {"F10", true, KEY_F(10), Scan(68), false},
      {"F11", true, KEY_F(11), Scan(133), false},
      {"F12", true, KEY_F(12), Scan(134), false},
      {"backspace key", true, KEY_BACKSPACE, "\b", false},
      {"backspace as DEL", false, 127, "\b", false},
      {"keypad enter", true, KEY_ENTER, "\r", false},
      {"enter", false, 13, "\r", false},
      {"tab", false, 9, "\t", false},
      {"esc", false, 27, "\x1b", false},
      {"ctrl+c", false, 3, "\x03", false},
      {"ctrl+s", false, 19, "\x13", false},
      {"ctrl+q", false, 17, "\x11", false},
      {"ctrl+z", false, 26, "\x1a", false},
      {"ctrl+space", false, 0, Scan(3), false},
      {"letter", false, 'v', "v", false},
      {"e acute", false, 0xE9, "\x82", false},
      {"light shade", false, 0x2591, "\xB0", false},
      {"pi", false, 0x03C0, "\xE3", false},
      {"euro sign has no byte", false, 0x20AC, "", true},
      {"C1 control", false, 0x9B, "", true},
      {"left arrow glyph is ESC's byte", false, 0x2190, "", true},
      {"unknown key code", true, KEY_MOUSE, "", false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedKey decoded = DecodeKey(c.isKeyCode, c.value, codes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.beep, c.beep);
  }
}

TEST(CursesKeyDecoding, ModifiedKeysComeFromTheEntryOrFromTaughtSequences) {
  // An entry with kLFT5 only: its code is the one curses also reports for
  // the raw sequence, and the other keys are taught new codes.
  int next = 700;
  const KeyCodeMap codes = BuildKeyCodeMap(
      [](const char* name) { return std::strcmp(name, "kLFT5") == 0 ? 600 : 0; },
      [&next](const char* sequence) { return std::strcmp(sequence, "\033[1;5D") == 0 ? 600 : next++; });
  // Both functions give 600 for Ctrl+Left, so the two sources have to end in one entry.
  ASSERT_EQ(codes.count(600), 1u);
  EXPECT_EQ(DecodeKey(true, 600, codes).text, Scan(115));
  int right = 0;
  int end = 0;
  for (const auto& [code, scan] : codes) {
    if (scan == 116) right = code;
    // Keeps the first code found for scan code 117, as several sequences may be taught for one
    // key; one code is enough for the checks below.
    if (scan == 117 && end == 0) end = code;
  }
  // A code from 700 up comes from the teaching function; a 0 would mean that the scan code is not
  // in the map.
  EXPECT_GE(right, 700);
  EXPECT_GE(end, 700);
  EXPECT_EQ(DecodeKey(true, right, codes).text, Scan(116));
  EXPECT_EQ(DecodeKey(true, end, codes).text, Scan(117));
}

TEST(CursesKeyDecoding, SequencesThatCannotBeTaughtAreLeftOut) {
  const KeyCodeMap codes = BuildKeyCodeMap([](const char*) { return 0; }, [](const char*) { return 0; });
  // A failed lookup or teaching must not leave its 0 behind as a code.
  EXPECT_EQ(codes.count(0), 0u);
  for (const auto& [code, scan] : codes) EXPECT_NE(scan, 115) << code;
}

TEST(CursesKeyDecoding, EscWithALetterIsAltLetter) {
  // The numbers are the keyboard's scan codes for the letters, and either case is accepted. '['
  // gives no text, since Esc followed by it opens the terminal's own key sequences.
  EXPECT_EQ(AltKeyText('x'), Scan(45));
  EXPECT_EQ(AltKeyText('Q'), Scan(16));
  EXPECT_EQ(AltKeyText('a'), Scan(30));
  EXPECT_EQ(AltKeyText('1'), "");
  EXPECT_EQ(AltKeyText('['), "");
  EXPECT_EQ(AltKeyText(27), "");
}

}  // namespace
}  // namespace hued
