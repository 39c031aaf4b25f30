// The scripted terminal device and screen-reading helpers for tests.

#include "kit/scripted_terminal.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "base/cp437.hpp"
#include "console/program_exit.hpp"

namespace hued::test {

// Stands in for the terminal and clock of a console, with a ScriptedTerminal value behind both.
// Tests queue input events, the console takes them from the front through readInput, and what it
// shows is copied back into the same value for the grid helpers to read. The device and the clock
// hold references to that value, so it must outlive them and stay where it is. Key texts are
// turned into keys through a table built once from every key and modifier set.
TerminalDevice MakeDevice(ScriptedTerminal& term) {
  TerminalDevice device;
  device.show = [&term](const CellGrid& grid, CursorView cursor) {
    // Without history the show counter stays at 0 as well.
    if (!term.keepHistory) return;
    term.shown = grid;
    term.cursor = cursor;
    term.cursorsShown.push_back(cursor);
    ++term.shows;
  };
  device.readInput = [&term](int timeoutMs) -> InputEvent {
    if (term.keepHistory) term.timeouts.push_back(timeoutMs);
    if (term.input.empty()) {
      // A limit of 0 short-circuits, so the polls are not even counted. With a limit of 3, two
      // polls in a row find no key and the third ends the program.
      const bool pollsLeft = term.emptyPollLimit == 0 || ++term.emptyPolls < term.emptyPollLimit;
      // Only a poll, a read with timeout 0, may come back empty-handed; a read that would wait
      // ends the program at once.
      if (timeoutMs == 0 && pollsLeft) return {};
      throw ProgramExit{kScriptEnded};
    }
    // Any scripted event breaks the run, so the limit applies to consecutive empty polls only.
    term.emptyPolls = 0;
    InputEvent event = std::move(term.input.front());
    term.input.pop_front();
    if (event.kind == InputKind::None && term.clockFollowsWaits && timeoutMs > 0) {
      term.time = AdvancedBy(term.time, timeoutMs);
    }
    return event;
  };
  device.discardInput = [&term] { ++term.discards; };
  device.beep = [&term] { ++term.beeps; };
  device.suspend = [&term] { ++term.suspends; };
  return device;
}

Clock MakeClock(ScriptedTerminal& term) {
  return Clock{[&term] { return term.time; }};
}

Console MakeConsole(ScriptedTerminal& term) {
  Console con;
  con.device = MakeDevice(term);
  con.clock = MakeClock(term);
  return con;
}

const std::vector<Key>& EveryKey() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> bases;
    for (int byte = 0; byte <= 0xFF; ++byte) bases.push_back(KeyOfByte(static_cast<uint8_t>(byte)));
    for (int name = static_cast<int>(KeyName::Enter); name <= static_cast<int>(KeyName::Unknown); ++name) {
      bases.push_back(NamedKey(static_cast<KeyName>(name)));
    }
    std::vector<Key> all;
    for (const Key base : bases) {
      // Counting from 0 to the OR of the three flags passes through every combination of them.
      for (uint8_t modifiers = 0; modifiers <= (kShift | kCtrl | kAlt); ++modifiers) {
        const Key key = WithModifiers(base, modifiers);
        // Different bases or modifier sets can end in the same key, and only the first one met is
        // kept.
        if (std::find(all.begin(), all.end(), key) == all.end()) all.push_back(key);
      }
    }
    return all;
  }();
  return keys;
}

std::optional<Key> KeyOfText(std::string_view text) {
  // std::less<> lets find take the string_view without building a string.
  static const std::map<std::string, Key, std::less<>> byText = [] {
    std::map<std::string, Key, std::less<>> keys;
    // emplace leaves an existing entry alone, so where keys share a text the earlier one in
    // EveryKey wins: byte keys come before named ones.
    for (const Key key : EveryKey()) keys.emplace(KeyText(key), key);
    return keys;
  }();
  const auto found = byText.find(text);
  if (found == byText.end()) return std::nullopt;
  return found->second;
}

bool IsKey(const InputEvent& event, Key key) {
  return event.kind == InputKind::Key && event.key == key;
}

namespace {

InputEvent KeyEventOf(std::string_view keyText) {
  InputEvent event;
  if (keyText.empty()) return event;
  const std::optional<Key> key = KeyOfText(keyText);
  if (!key)
    throw std::invalid_argument("no key has the key text of " + std::to_string(keyText.size()) + " bytes");
  event.kind = InputKind::Key;
  event.key = *key;
  return event;
}

}  // namespace

void TypeKeys(ScriptedTerminal& term, std::string_view chars) {
  // char may be signed, and the cast keeps bytes from 0x80 up in the range 128 to 255.
  for (const char ch : chars) TypeKey(term, KeyOfByte(static_cast<uint8_t>(ch)));
}

void TypeKey(ScriptedTerminal& term, Key key) {
  InputEvent event;
  event.kind = InputKind::Key;
  event.key = key;
  term.input.push_back(event);
}

void TypeKey(ScriptedTerminal& term, std::string_view keyText) {
  term.input.push_back(KeyEventOf(keyText));
}

void InputKey(ScriptedTerminal& term, std::string_view keyText, bool sameBurst) {
  InputEvent event = KeyEventOf(keyText);
  event.sameBurst = sameBurst;
  term.input.push_back(std::move(event));
}

void InputRefusal(ScriptedTerminal& term, bool sameBurst) {
  InputEvent event;
  event.kind = InputKind::Refused;
  event.sameBurst = sameBurst;
  term.input.push_back(std::move(event));
}

void InputPaste(ScriptedTerminal& term, std::string firstLine, bool cut, bool refusedSome) {
  InputEvent event;
  event.kind = InputKind::Paste;
  event.text = std::move(firstLine);
  event.cut = cut;
  event.refusedSome = refusedSome;
  term.input.push_back(std::move(event));
}

std::string RowText(const CellGrid& grid, int row) {
  return RowText(grid, row, 1, kScreenCols);
}

std::string RowText(const CellGrid& grid, int row, int from, int to) {
  std::string bytes;
  // Cells hold one CP437 byte each and are converted together at the end. A glyph can take several
  // UTF-8 bytes, so a byte index into the result is not a column.
  for (int col = from; col <= to; ++col) bytes += static_cast<char>(grid.At(row, col).ch);
  return Cp437ToUtf8(bytes);
}

std::string ScreenText(const CellGrid& grid) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    text += RowText(grid, row);
    text += '\n';
  }
  return text;
}

int ForegroundAt(const CellGrid& grid, int row, int col) {
  const Attribute attr = grid.At(row, col).attr;
  // A blinking cell with foreground 7 gives 23, so one number tells blinking and steady text
  // apart.
  return attr.Foreground() + (attr.Blink() ? 16 : 0);
}

int BackgroundAt(const CellGrid& grid, int row, int col) {
  return grid.At(row, col).attr.Background();
}

}  // namespace hued::test
