// The key table and the decoding of whole control sequences. A modifier
// parameter m (xterm's form) holds Shift, Alt, Ctrl and Meta as the bits of
// m - 1; Meta counts as Alt. The PC ignores Shift on the cursor keys and has
// no Ctrl+Alt codes for them, so Shift gives the plain key and Ctrl+Alt the
// unknown key.

#include "terminal/key_table.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "console/keys.hpp"

namespace hued {

namespace {

using key::Extended;

constexpr KeyRow kKeys[] = {
    // name, plain, shift, ctrl, alt, CSI final, SS3 final, ~ number, ~ too, terminfo
    {"Up", 72, 72, 141, 152, 'A', 'A', 0, 0, "kcuu1"},    {"Down", 80, 80, 145, 160, 'B', 'B', 0, 0, "kcud1"},
    {"Right", 77, 77, 116, 157, 'C', 'C', 0, 0, "kcuf1"}, {"Left", 75, 75, 115, 155, 'D', 'D', 0, 0, "kcub1"},
    {"Home", 71, 71, 119, 151, 'H', 'H', 1, 7, "khome"},  {"End", 79, 79, 117, 159, 'F', 'F', 4, 8, "kend"},
    {"Ins", 82, 82, 146, 162, 0, 0, 2, 0, "kich1"},       {"Del", 83, 83, 147, 163, 0, 0, 3, 0, "kdch1"},
    {"PgUp", 73, 73, 132, 153, 0, 0, 5, 0, "kpp"},        {"PgDn", 81, 81, 118, 161, 0, 0, 6, 0, "knp"},
    {"F1", 59, 84, 94, 104, 'P', 'P', 11, 0, "kf1"},      {"F2", 60, 85, 95, 105, 'Q', 'Q', 12, 0, "kf2"},
    {"F3", 61, 86, 96, 106, 'R', 'R', 13, 0, "kf3"},      {"F4", 62, 87, 97, 107, 'S', 'S', 14, 0, "kf4"},
    {"F5", 63, 88, 98, 108, 0, 0, 15, 0, "kf5"},          {"F6", 64, 89, 99, 109, 0, 0, 17, 0, "kf6"},
    {"F7", 65, 90, 100, 110, 0, 0, 18, 0, "kf7"},         {"F8", 66, 91, 101, 111, 0, 0, 19, 0, "kf8"},
    {"F9", 67, 92, 102, 112, 0, 0, 20, 0, "kf9"},         {"F10", 68, 93, 103, 113, 0, 0, 21, 0, "kf10"},
    {"F11", 133, 135, 137, 139, 0, 0, 23, 0, "kf11"},     {"F12", 134, 136, 138, 140, 0, 0, 24, 0, "kf12"},
    {"Shift+Tab", 15, 15, 0, 0, 'Z', 0, 0, 0, "kcbt"},
};

constexpr size_t kF1Row = 10;
static_assert(kKeys[kF1Row].plain == key::kF1);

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

// Alt with a key that is not a letter: the PC scan code of that key; a
// shifted symbol counts as its key (US layout).
struct AltSymbol {
  unsigned char byte;
  unsigned char scan;
};
constexpr AltSymbol kAltSymbols[] = {
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127},
    {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'!', 120}, {'@', 121}, {'#', 122}, {'$', 123},
    {'%', 124}, {'^', 125}, {'&', 126}, {'*', 127}, {'(', 128}, {')', 129}, {'_', 130}, {'+', 131},
    {'[', 26},  {']', 27},  {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},
    {'/', 53},  {'{', 26},  {'}', 27},  {':', 39},  {'"', 40},  {'~', 41},  {'|', 43},  {'<', 51},
    {'>', 52},  {'?', 53},  {' ', 57},  {13, 28},   {127, 14},  {8, 14},    {9, 165},   {27, 1},
};

enum Modifier : unsigned { kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8 };

std::string Unknown() {
  return Extended(key::kUnknown);
}

// The scan code of `row` with the modifier bits, or 0 when the PC has none.
unsigned char ScanWith(const KeyRow& row, unsigned modifiers) {
  const bool alt = (modifiers & (kAlt | kMeta)) != 0;
  const bool ctrl = (modifiers & kCtrl) != 0;
  if (alt && ctrl) return 0;
  if (alt) return row.alt;
  if (ctrl) return row.ctrl;
  if ((modifiers & kShift) != 0) return row.shift;
  return row.plain;
}

std::string KeyText(const KeyRow& row, unsigned modifiers) {
  const unsigned char scan = ScanWith(row, modifiers);
  return scan == 0 ? Unknown() : Extended(scan);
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

std::string CsiLetterKey(char final, const std::vector<int>& numbers, unsigned extra) {
  const KeyRow* row = RowWhere([](const KeyRow& r, int f) { return r.csiFinal == f; }, final);
  if (row == nullptr) return Unknown();
  // ESC [ A, ESC [ 1 ; m A, and the older ESC [ m A.
  int m = 1;
  if (numbers.size() == 2 && numbers[0] <= 1) m = numbers[1];
  if (numbers.size() == 1) m = numbers[0];
  if (numbers.size() > 2) return Unknown();
  const std::optional<unsigned> modifiers = ModifiersOf(m);
  if (!modifiers) return Unknown();
  return KeyText(*row, *modifiers | extra);
}

std::string TildeKey(const std::vector<int>& numbers, char final, unsigned extra) {
  if (numbers.empty() || numbers.size() > 2) return Unknown();
  const int n = numbers[0];
  const KeyRow* row =
      RowWhere([](const KeyRow& r, int v) { return v != 0 && (r.tilde == v || r.tildeToo == v); }, n);
  if (row == nullptr) return Unknown();
  unsigned modifiers = 0;
  if (numbers.size() == 2) {
    const std::optional<unsigned> m = ModifiersOf(numbers[1]);
    if (!m) return Unknown();
    modifiers = *m;
  }
  if (final == '$') modifiers |= kShift;
  if (final == '^') modifiers |= kCtrl;
  if (final == '@') modifiers |= kCtrl | kShift;
  return KeyText(*row, modifiers | extra);
}

std::string Ss3Key(std::string_view params, char final, unsigned extra) {
  for (const KeypadCharacter& k : kKeypad) {
    if (k.ss3Final == final && params.empty()) {
      return extra == 0 ? std::string(1, k.character) : AltKeyText(static_cast<unsigned char>(k.character));
    }
  }
  if (const char* at = std::strchr(kRxvtArrows, final); at != nullptr && final != 0 && params.empty()) {
    const KeyRow& row = kKeys[at - kRxvtArrows];
    return KeyText(row, kCtrl | extra);
  }
  const KeyRow* row = RowWhere([](const KeyRow& r, int f) { return r.ss3Final == f; }, final);
  if (row == nullptr) return Unknown();
  const std::optional<std::vector<int>> numbers = Numbers(params);
  if (!numbers || numbers->size() > 2) return Unknown();
  int m = 1;
  if (numbers->size() == 1) m = (*numbers)[0];
  if (numbers->size() == 2) m = (*numbers)[1];
  const std::optional<unsigned> modifiers = ModifiersOf(m);
  if (!modifiers) return Unknown();
  return KeyText(*row, *modifiers | extra);
}

std::string CsiKey(std::string_view body, unsigned extra) {
  if (body.size() == 2 && body[0] == '[') {  // the Linux console's F1-F5
    const char* at = std::strchr(kLinuxFunctionKeys, body[1]);
    if (at == nullptr || body[1] == 0) return Unknown();
    return KeyText(kKeys[kF1Row + (at - kLinuxFunctionKeys)], extra);
  }
  const char final = body.back();
  const std::string_view params = body.substr(0, body.size() - 1);
  if (params.empty()) {
    if (const char* at = std::strchr(kRxvtArrows, final); at != nullptr && final != 0) {
      return KeyText(kKeys[at - kRxvtArrows], kShift | extra);
    }
  }
  const std::optional<std::vector<int>> numbers = Numbers(params);
  if (!numbers) return Unknown();
  if (final == '~' || final == '$' || final == '^' || final == '@') return TildeKey(*numbers, final, extra);
  return CsiLetterKey(final, *numbers, extra);
}

std::string DecodeSequence(std::string_view sequence, unsigned extra) {
  if (sequence.size() < 2) return Unknown();
  const char introducer = sequence[0];
  const std::string_view body = sequence.substr(1);
  if (introducer == '[') return CsiKey(body, extra);
  if (introducer == 'O') return Ss3Key(body.substr(0, body.size() - 1), body.back(), extra);
  return Unknown();
}

}  // namespace

std::span<const KeyRow> KeyTable() {
  return kKeys;
}

std::string ControlSequenceKey(std::string_view sequence) {
  return DecodeSequence(sequence, 0);
}

std::string AltControlSequenceKey(std::string_view sequence) {
  return DecodeSequence(sequence, kAlt);
}

std::string AltKeyText(unsigned char next) {
  if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
    return Extended(key::AltLetterScan(static_cast<char>(next)));
  }
  for (const AltSymbol& symbol : kAltSymbols) {
    if (symbol.byte == next) return Extended(symbol.scan);
  }
  return Unknown();
}

}  // namespace hued
