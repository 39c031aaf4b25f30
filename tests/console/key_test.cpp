// Key values: the PC key text each key reports (written out by hand from the
// PC's codes), one value for each key the PC tells apart, the character a
// key types into a field, and how the program's texts name a key.

#include "console/key.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kit/scripted_terminal.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

using test::PrintTo;

// Runs key values through KeyText, TypedByte, KeyLabel, SameKeyAnyCase and plain equality, and
// compares the results with values written out in tables. A table row holds a name, the key or
// keys and the expected result, and a parameterized suite makes one assertion per row. The rows
// share no state beyond the constant kUp, so they can run in any order. After the first two tables
// a sweep over test::EveryKey checks for a whole key set what the tables sample: texts are unique
// and lead back to their key.
struct TextCase {
  const char* name;
  Key key;
  // Held as std::string because many expected texts start with a zero byte, where a C string would
  // already end.
  std::string text;
};

class KeyTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(KeyTexts, AreThePcCodes) {
  EXPECT_EQ(KeyText(GetParam().key), GetParam().text);
}

constexpr Key kUp = NamedKey(KeyName::Up);

// Braces matter in these rows: std::string{'\0', 72} is two characters, a zero and then code 72,
// while parentheses would ask for zero copies of character 72 and give an empty text. Codes above
// 127, such as 134, are cast because a braced list refuses a narrowing conversion where char is
// signed. Combinations without a code of their own all expect the same pair, zero and 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTexts,
    ::testing::Values(
        TextCase{"Letter", CharKey('v'), "v"}, TextCase{"UpperLetter", CharKey('V'), "V"},
        TextCase{"Bracket", CharKey('['), "["}, TextCase{"PcCharacter", KeyOfByte(0x8E), "\x8E"},
        TextCase{"Enter", NamedKey(KeyName::Enter), "\r"}, TextCase{"Esc", NamedKey(KeyName::Esc), "\x1B"},
        TextCase{"Backspace", NamedKey(KeyName::Backspace), "\b"},
        TextCase{"Tab", NamedKey(KeyName::Tab), "\t"}, TextCase{"CtrlC", CtrlKey('c'), "\x03"},
        TextCase{"CtrlZ", CtrlKey('Z'), "\x1A"}, TextCase{"CtrlBackslash", CtrlKey('\\'), "\x1C"},
        TextCase{"CtrlUnderscore", CtrlKey('_'), "\x1F"},
        TextCase{"CtrlSpace", CtrlKey(' '), std::string{'\0', 3}}, TextCase{"Up", kUp, std::string{'\0', 72}},
        TextCase{"F1", NamedKey(KeyName::F1), std::string{'\0', 59}},
        TextCase{"F10", NamedKey(KeyName::F10), std::string{'\0', 68}},
        TextCase{"F12", NamedKey(KeyName::F12), std::string{'\0', static_cast<char>(134)}},
        TextCase{"ShiftUpIsUp", WithModifiers(kUp, kShift), std::string{'\0', 72}},
        TextCase{"CtrlLeft", WithModifiers(NamedKey(KeyName::Left), kCtrl), std::string{'\0', 115}},
        TextCase{"CtrlShiftEnd", WithModifiers(NamedKey(KeyName::End), kCtrl | kShift),
                 std::string{'\0', 117}},
        TextCase{"AltDel", WithModifiers(NamedKey(KeyName::Del), kAlt),
                 std::string{'\0', static_cast<char>(163)}},
        TextCase{"ShiftF1", WithModifiers(NamedKey(KeyName::F1), kShift), std::string{'\0', 84}},
        TextCase{"ShiftTab", WithModifiers(NamedKey(KeyName::Tab), kShift), std::string{'\0', 15}},
        TextCase{"AltTab", WithModifiers(NamedKey(KeyName::Tab), kAlt),
                 std::string{'\0', static_cast<char>(165)}},
        TextCase{"AltEnter", WithModifiers(NamedKey(KeyName::Enter), kAlt), std::string{'\0', 28}},
        TextCase{"AltEsc", WithModifiers(NamedKey(KeyName::Esc), kAlt), std::string{'\0', 1}},
        TextCase{"AltX", WithModifiers(CharKey('x'), kAlt), std::string{'\0', 45}},
        TextCase{"AltShiftQ", WithModifiers(CharKey('Q'), kAlt), std::string{'\0', 16}},
        TextCase{"AltExclamationIsAlt1", WithModifiers(CharKey('!'), kAlt), std::string{'\0', 120}},
        TextCase{"AltSpace", WithModifiers(CharKey(' '), kAlt), std::string{'\0', 57}},
        TextCase{"CtrlAltUpHasNoCode", WithModifiers(kUp, kCtrl | kAlt), std::string{'\0', '\xFF'}},
        TextCase{"AltCtrlAHasNoCode", WithModifiers(CtrlKey('a'), kAlt), std::string{'\0', '\xFF'}},
        TextCase{"AltPcCharacterHasNoCode", WithModifiers(KeyOfByte(0x82), kAlt), std::string{'\0', '\xFF'}},
        TextCase{"CtrlDigitHasNoCode", CtrlKey('5'), std::string{'\0', '\xFF'}},
        TextCase{"ShiftEnterHasNoCode", WithModifiers(NamedKey(KeyName::Enter), kShift),
                 std::string{'\0', '\xFF'}}),
    test::ByName{});

struct SameKeyCase {
  const char* name;
  Key one;
  Key other;
};

class KeysThePcReportsAlike : public ::testing::TestWithParam<SameKeyCase> {};

TEST_P(KeysThePcReportsAlike, AreOneValue) {
  // Compares the Key values themselves and not their texts, so two spellings of a key must already
  // be equal once they are built.
  EXPECT_EQ(GetParam().one, GetParam().other);
}

// The rows pin down what building a key folds together. The letter m is 109, and its low five bits
// give 13, so Ctrl+M, byte 13 and Enter are one value. Shift drops out of Up and of Ctrl+Left, Alt
// ignores the case of a letter, and Ctrl+Alt+Home ends as Unknown.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysThePcReportsAlike,
    ::testing::Values(SameKeyCase{"EnterByteIsEnter", KeyOfByte(13), NamedKey(KeyName::Enter)},
                      SameKeyCase{"CtrlMIsEnter", CtrlKey('m'), NamedKey(KeyName::Enter)},
                      SameKeyCase{"CtrlHIsBackspace", CtrlKey('h'), NamedKey(KeyName::Backspace)},
                      SameKeyCase{"DelByteIsBackspace", KeyOfByte(0x7F), NamedKey(KeyName::Backspace)},
                      SameKeyCase{"EscByteIsEsc", KeyOfByte(27), NamedKey(KeyName::Esc)},
                      SameKeyCase{"ZeroByteIsCtrlSpace", KeyOfByte(0), CtrlKey('@')},
                      SameKeyCase{"CtrlByteIsCtrlLetter", KeyOfByte(3), CtrlKey('C')},
                      SameKeyCase{"ShiftUpIsUp", WithModifiers(kUp, kShift), kUp},
                      SameKeyCase{"ShiftCtrlLeftIsCtrlLeft",
                                  WithModifiers(NamedKey(KeyName::Left), kCtrl | kShift),
                                  WithModifiers(NamedKey(KeyName::Left), kCtrl)},
                      SameKeyCase{"AltUpperIsAltLower", WithModifiers(CharKey('A'), kAlt),
                                  WithModifiers(CharKey('a'), kAlt)},
                      SameKeyCase{"AltBraceIsAltBracket", WithModifiers(CharKey('{'), kAlt),
                                  WithModifiers(CharKey('['), kAlt)},
                      SameKeyCase{"AltEnterByteIsAltEnter", WithModifiers(KeyOfByte(13), kAlt),
                                  WithModifiers(NamedKey(KeyName::Enter), kAlt)},
                      SameKeyCase{"CtrlAltIsUnknown", WithModifiers(NamedKey(KeyName::Home), kCtrl | kAlt),
                                  NamedKey(KeyName::Unknown)}),
    test::ByName{});

// Taken together, the checks make KeyText a one-to-one mapping over the keys of test::EveryKey: no
// two share a text, and KeyOfText undoes it.
TEST(EveryKey, HasATextOfItsOwnThatLeadsBackToIt) {
  std::set<std::string> texts;
  for (const Key key : test::EveryKey()) {
    const std::string text = KeyText(key);
    // Puts the key's label into the failure messages of this pass, since the loop gives them no
    // other sign of which key was tried.
    SCOPED_TRACE(KeyLabel(key));
    // A text is one character, or a zero byte and one code. An empty text fails both halves, and
    // the size is tested before text[0] is compared.
    EXPECT_TRUE(text.size() == 1 || (text.size() == 2 && text[0] == '\0'));
    // The second member of insert's result is false when the text is already in the set, which is
    // how a duplicate shows.
    EXPECT_TRUE(texts.insert(text).second) << "another key has the same text";
    EXPECT_EQ(test::KeyOfText(text), key);
    // Adding no modifiers must change nothing, also for keys that already carry Ctrl, Alt or
    // Shift.
    EXPECT_EQ(WithModifiers(key, 0), key);
  }
  // Every single character but the zero byte that starts a two-character
  // text, and DEL, which terminals send for Backspace.
  for (int byte = 1; byte <= 0xFF; ++byte) {
    // Byte 0x7F builds the same value as Backspace, whose text is 8, so no key has 0x7F as its
    // text.
    if (byte == 0x7F) continue;
    // The counter is an int because an unsigned char could never exceed 0xFF and the loop would
    // not end.
    EXPECT_TRUE(texts.count(std::string(1, static_cast<char>(byte)))) << byte;
  }
}

struct TypedCase {
  const char* name;
  Key key;
  // An int, so that -1 can mean that the key types nothing while a PC character such as 0xE3 stays
  // the positive 227.
  int byte;
};

class TypedBytes : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedBytes, AreTheCharacterAFieldTakes) {
  EXPECT_EQ(TypedByte(GetParam().key), GetParam().byte);
}

// In these rows the keys with a one-character text give that character's value, control characters
// included: Ctrl+Z gives 26 and Enter 13. Those with a two-character text give -1, and so does
// Ctrl+Space although it is a Ctrl key.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedBytes,
    ::testing::Values(TypedCase{"Letter", CharKey('a'), 'a'}, TypedCase{"PcCharacter", KeyOfByte(0xE3), 0xE3},
                      TypedCase{"CtrlZ", CtrlKey('z'), 26}, TypedCase{"CtrlC", CtrlKey('c'), 3},
                      TypedCase{"Enter", NamedKey(KeyName::Enter), 13},
                      TypedCase{"Tab", NamedKey(KeyName::Tab), 9}, TypedCase{"CtrlSpace", CtrlKey(' '), -1},
                      TypedCase{"AltA", WithModifiers(CharKey('a'), kAlt), -1},
                      TypedCase{"AltEnter", WithModifiers(NamedKey(KeyName::Enter), kAlt), -1},
                      TypedCase{"ShiftTab", WithModifiers(NamedKey(KeyName::Tab), kShift), -1},
                      TypedCase{"Home", NamedKey(KeyName::Home), -1},
                      TypedCase{"Unknown", NamedKey(KeyName::Unknown), -1}),
    test::ByName{});

struct LabelCase {
  const char* name;
  Key key;
  const char* label;
};

class KeyLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(KeyLabels, NameTheKeyAsTheHelpDoes) {
  EXPECT_EQ(KeyLabel(GetParam().key), GetParam().label);
}

// Letters with Ctrl or Alt are labelled in upper case whatever case built the key: CtrlKey('z')
// reads Ctrl+Z.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyLabels,
    ::testing::Values(
        LabelCase{"Letter", CharKey('V'), "V"}, LabelCase{"Bracket", CharKey(']'), "]"},
        LabelCase{"Slash", CharKey('/'), "/"}, LabelCase{"Home", NamedKey(KeyName::Home), "Home"},
        LabelCase{"PgDn", NamedKey(KeyName::PgDn), "PgDn"}, LabelCase{"F1", NamedKey(KeyName::F1), "F1"},
        LabelCase{"CtrlZ", CtrlKey('z'), "Ctrl+Z"}, LabelCase{"CtrlSpace", CtrlKey(' '), "Ctrl+Space"},
        LabelCase{"AltX", WithModifiers(CharKey('x'), kAlt), "Alt+X"},
        LabelCase{"ShiftTab", WithModifiers(NamedKey(KeyName::Tab), kShift), "Shift+Tab"},
        LabelCase{"CtrlLeft", WithModifiers(NamedKey(KeyName::Left), kCtrl), "Ctrl+Left"}),
    test::ByName{});

TEST(SameKeyAnyCase, TakesAsciiLettersInEitherCaseAndNothingElse) {
  EXPECT_TRUE(SameKeyAnyCase(CharKey('v'), CharKey('V')));
  EXPECT_TRUE(SameKeyAnyCase(CharKey('Q'), CharKey('q')));
  EXPECT_TRUE(SameKeyAnyCase(CharKey('['), CharKey('[')));
  // The codes of [ and { differ by 0x20, just as v and V do, so a comparison that merely ignored
  // that bit would wrongly match them.
  EXPECT_FALSE(SameKeyAnyCase(CharKey('['), CharKey('{')));
  EXPECT_FALSE(SameKeyAnyCase(KeyOfByte(0x8E), KeyOfByte(0x84)));  // Ä and ä are not ASCII
  // Modifiers still count: folding the case must not make Alt+V or Ctrl+V pass for a plain v.
  EXPECT_FALSE(SameKeyAnyCase(WithModifiers(CharKey('v'), kAlt), CharKey('v')));
  EXPECT_FALSE(SameKeyAnyCase(CtrlKey('v'), CharKey('v')));
  EXPECT_FALSE(SameKeyAnyCase(NamedKey(KeyName::Home), NamedKey(KeyName::End)));
}

}  // namespace
}  // namespace hued
