// The key table and the decoding of whole control sequences. A modifier
// parameter m (xterm's form) holds Shift, Alt, Ctrl and Meta as the bits of
// m - 1; Meta counts as Alt. What the PC makes of each combination (Shift
// ignored on the cursor keys, no Ctrl+Alt codes) is the Key's to decide.

#include "terminal/key_table.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace hued {

namespace {

constexpr KeyRow kKeys[] = {
    // name, its own modifiers, CSI final, SS3 final, ~ number, ~ too, terminfo
    {KeyName::Up, 0, 'A', 'A', 0, 0, "kcuu1"},    {KeyName::Down, 0, 'B', 'B', 0, 0, "kcud1"},
    {KeyName::Right, 0, 'C', 'C', 0, 0, "kcuf1"}, {KeyName::Left, 0, 'D', 'D', 0, 0, "kcub1"},
    {KeyName::Home, 0, 'H', 'H', 1, 7, "khome"},  {KeyName::End, 0, 'F', 'F', 4, 8, "kend"},
    {KeyName::Ins, 0, 0, 0, 2, 0, "kich1"},       {KeyName::Del, 0, 0, 0, 3, 0, "kdch1"},
    {KeyName::PgUp, 0, 0, 0, 5, 0, "kpp"},        {KeyName::PgDn, 0, 0, 0, 6, 0, "knp"},
    {KeyName::F1, 0, 'P', 'P', 11, 0, "kf1"},     {KeyName::F2, 0, 'Q', 'Q', 12, 0, "kf2"},
    {KeyName::F3, 0, 'R', 'R', 13, 0, "kf3"},     {KeyName::F4, 0, 'S', 'S', 14, 0, "kf4"},
    {KeyName::F5, 0, 0, 0, 15, 0, "kf5"},         {KeyName::F6, 0, 0, 0, 17, 0, "kf6"},
    {KeyName::F7, 0, 0, 0, 18, 0, "kf7"},         {KeyName::F8, 0, 0, 0, 19, 0, "kf8"},
    {KeyName::F9, 0, 0, 0, 20, 0, "kf9"},         {KeyName::F10, 0, 0, 0, 21, 0, "kf10"},
    {KeyName::F11, 0, 0, 0, 23, 0, "kf11"},       {KeyName::F12, 0, 0, 0, 24, 0, "kf12"},
    {KeyName::Tab, kShift, 'Z', 0, 0, 0, "kcbt"},
};

constexpr size_t kF1Row = 10;
static_assert(kKeys[kF1Row].name == KeyName::F1);

// rxvt's own forms: ESC [ a-d for Shift+arrows, ESC O a-d for Ctrl+arrows,
// ESC [ n $ / ^ / @ for Shift / Ctrl / Ctrl+Shift of the ~ keys.
constexpr char kRxvtArrows[] = "abcd";  // Up, Down, Right, Left

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
constexpr char kLinuxFunctionKeys[] = "ABCDE";

// Application keypad keys (ESC O x) that stand for a character.
struct KeypadCharacter {
  char ss3Final;
  char character;
};
constexpr KeypadCharacter kKeypad[] = {
    {'M', 13},  {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// The modifier bits of xterm's parameter m - 1.
enum ModifierBit : unsigned { kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kMetaBit = 8 };

constexpr Key kUnknownKey = NamedKey(KeyName::Unknown);

// The key of `row` with the modifier bits of a sequence. A key that has a
// modifier of its own takes no other: the PC has no code for one.
Key KeyWith(const KeyRow& row, unsigned modifiers) {
  uint8_t added = 0;
  if ((modifiers & kShiftBit) != 0) added |= kShift;
  if ((modifiers & (kAltBit | kMetaBit)) != 0) added |= kAlt;
  if ((modifiers & kCtrlBit) != 0) added |= kCtrl;
  if (row.modifiers != 0 && (added & ~row.modifiers) != 0) return kUnknownKey;
  return WithModifiers(Key{row.name, 0, row.modifiers}, added);
}

// "1;5" -> {1, 5}; nothing for anything but decimal numbers and ';'.
std::optional<std::vector<int>> Numbers(std::string_view text) {
  std::vector<int> numbers;
  if (text.empty()) return numbers;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    int value = 0;
    if (!part.empty()) {
      const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (ec != std::errc{} || ptr != part.data() + part.size() || value > 1000) return std::nullopt;
    }
    numbers.push_back(value);
    if (end == text.size()) return numbers;
    start = end + 1;
  }
}

// The modifier bits of parameter m (1 or absent: none).
std::optional<unsigned> ModifiersOf(int m) {
  if (m <= 1) return 0u;
  if (m > 16) return std::nullopt;
  return static_cast<unsigned>(m - 1);
}

const KeyRow* RowWhere(bool (*matches)(const KeyRow&, int), int value) {
  for (const KeyRow& row : kKeys) {
    if (matches(row, value)) return &row;
  }
  return nullptr;
}

Key CsiLetterKey(char final, const std::vector<int>& numbers, unsigned extra) {
  const KeyRow* row = RowWhere([](const KeyRow& r, int f) { return r.csiFinal == f; }, final);
  if (row == nullptr) return kUnknownKey;
  // ESC [ A, ESC [ 1 ; m A, and the older ESC [ m A.
  int m = 1;
  if (numbers.size() == 2 && numbers[0] <= 1) m = numbers[1];
  if (numbers.size() == 1) m = numbers[0];
  if (numbers.size() > 2) return kUnknownKey;
  const std::optional<unsigned> modifiers = ModifiersOf(m);
  if (!modifiers) return kUnknownKey;
  return KeyWith(*row, *modifiers | extra);
}

Key TildeKey(const std::vector<int>& numbers, char final, unsigned extra) {
  if (numbers.empty() || numbers.size() > 2) return kUnknownKey;
  const int n = numbers[0];
  const KeyRow* row =
      RowWhere([](const KeyRow& r, int v) { return v != 0 && (r.tilde == v || r.tildeToo == v); }, n);
  if (row == nullptr) return kUnknownKey;
  unsigned modifiers = 0;
  if (numbers.size() == 2) {
    const std::optional<unsigned> m = ModifiersOf(numbers[1]);
    if (!m) return kUnknownKey;
    modifiers = *m;
  }
  if (final == '$') modifiers |= kShiftBit;
  if (final == '^') modifiers |= kCtrlBit;
  if (final == '@') modifiers |= kCtrlBit | kShiftBit;
  return KeyWith(*row, modifiers | extra);
}

Key Ss3Key(std::string_view params, char final, unsigned extra) {
  for (const KeypadCharacter& k : kKeypad) {
    if (k.ss3Final == final && params.empty()) {
      const Key character = KeyOfByte(static_cast<uint8_t>(k.character));
      return extra == 0 ? character : WithModifiers(character, kAlt);
    }
  }
  if (const char* at = std::strchr(kRxvtArrows, final); at != nullptr && final != 0 && params.empty()) {
    return KeyWith(kKeys[at - kRxvtArrows], kCtrlBit | extra);
  }
  const KeyRow* row = RowWhere([](const KeyRow& r, int f) { return r.ss3Final == f; }, final);
  if (row == nullptr) return kUnknownKey;
  const std::optional<std::vector<int>> numbers = Numbers(params);
  if (!numbers || numbers->size() > 2) return kUnknownKey;
  int m = 1;
  if (numbers->size() == 1) m = (*numbers)[0];
  if (numbers->size() == 2) m = (*numbers)[1];
  const std::optional<unsigned> modifiers = ModifiersOf(m);
  if (!modifiers) return kUnknownKey;
  return KeyWith(*row, *modifiers | extra);
}

Key CsiKey(std::string_view body, unsigned extra) {
  if (body.size() == 2 && body[0] == '[') {  // the Linux console's F1-F5
    const char* at = std::strchr(kLinuxFunctionKeys, body[1]);
    if (at == nullptr || body[1] == 0) return kUnknownKey;
    return KeyWith(kKeys[kF1Row + (at - kLinuxFunctionKeys)], extra);
  }
  const char final = body.back();
  const std::string_view params = body.substr(0, body.size() - 1);
  if (params.empty()) {
    if (const char* at = std::strchr(kRxvtArrows, final); at != nullptr && final != 0) {
      return KeyWith(kKeys[at - kRxvtArrows], kShiftBit | extra);
    }
  }
  const std::optional<std::vector<int>> numbers = Numbers(params);
  if (!numbers) return kUnknownKey;
  if (final == '~' || final == '$' || final == '^' || final == '@') return TildeKey(*numbers, final, extra);
  return CsiLetterKey(final, *numbers, extra);
}

Key DecodeSequence(std::string_view sequence, unsigned extra) {
  if (sequence.size() < 2) return kUnknownKey;
  const char introducer = sequence[0];
  const std::string_view body = sequence.substr(1);
  if (introducer == '[') return CsiKey(body, extra);
  if (introducer == 'O') return Ss3Key(body.substr(0, body.size() - 1), body.back(), extra);
  return kUnknownKey;
}

}  // namespace

std::span<const KeyRow> KeyTable() {
  return kKeys;
}

Key KeyOfRow(const KeyRow& row) {
  return KeyWith(row, 0);
}

Key ControlSequenceKey(std::string_view sequence) {
  return DecodeSequence(sequence, 0);
}

Key AltControlSequenceKey(std::string_view sequence) {
  return DecodeSequence(sequence, kAltBit);
}

}  // namespace hued
