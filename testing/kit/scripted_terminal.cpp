// The scripted terminal device and screen-reading helpers for tests.

#include "kit/scripted_terminal.hpp"

#include "base/cp437.hpp"
#include "console/program_exit.hpp"

namespace hued::test {

TerminalDevice MakeDevice(ScriptedTerminal& term) {
  TerminalDevice device;
  device.show = [&term](const CellGrid& grid, CursorView cursor) {
    if (!term.keepHistory) return;
    term.shown = grid;
    term.cursor = cursor;
    term.cursorsShown.push_back(cursor);
    ++term.shows;
  };
  auto readKey = [&term](int timeoutMs) -> std::string {
    if (term.keepHistory) term.timeouts.push_back(timeoutMs);
    if (term.keys.empty()) {
      const bool pollsLeft = term.emptyPollLimit == 0 || ++term.emptyPolls < term.emptyPollLimit;
      if (timeoutMs == 0 && pollsLeft) return {};
      throw ProgramExit{kScriptEnded};
    }
    term.emptyPolls = 0;
    std::string key = std::move(term.keys.front());
    term.keys.pop_front();
    if (key.empty() && term.clockFollowsWaits && timeoutMs > 0) term.time = AdvancedBy(term.time, timeoutMs);
    return key;
  };
  device.readKey = std::move(readKey);
  device.discardInput = [&term] { ++term.discards; };
  device.beep = [&term] { ++term.beeps; };
  device.suspend = [&term] { ++term.suspends; };
  return device;
}

std::function<InputEvent(int)> ScriptedInput(ScriptedTerminal& term,
                                             std::function<std::string(int)> readKey) {
  return [&term, readKey = std::move(readKey)](int timeoutMs) -> InputEvent {
    if (!term.inputs.empty()) {
      InputEvent event = std::move(term.inputs.front());
      term.inputs.pop_front();
      if (term.keepHistory) term.timeouts.push_back(timeoutMs);
      return event;
    }
    InputEvent event;
    event.text = readKey(timeoutMs);
    if (!event.text.empty()) event.kind = InputKind::Key;
    return event;
  };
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

void TypeKeys(ScriptedTerminal& term, std::string_view chars) {
  for (char ch : chars) term.keys.emplace_back(1, ch);
}

void TypeKey(ScriptedTerminal& term, std::string keyText) {
  term.keys.push_back(std::move(keyText));
}

void InputKey(ScriptedTerminal& term, std::string keyText, bool sameBurst) {
  InputEvent event;
  event.kind = InputKind::Key;
  event.text = std::move(keyText);
  event.sameBurst = sameBurst;
  term.inputs.push_back(std::move(event));
}

void InputRefusal(ScriptedTerminal& term, bool sameBurst) {
  InputEvent event;
  event.kind = InputKind::Refused;
  event.sameBurst = sameBurst;
  term.inputs.push_back(std::move(event));
}

void InputPaste(ScriptedTerminal& term, std::string firstLine, bool cut, bool refusedSome) {
  InputEvent event;
  event.kind = InputKind::Paste;
  event.text = std::move(firstLine);
  event.cut = cut;
  event.refusedSome = refusedSome;
  term.inputs.push_back(std::move(event));
}

std::string RowText(const CellGrid& grid, int row) {
  return RowText(grid, row, 1, kScreenCols);
}

std::string RowText(const CellGrid& grid, int row, int from, int to) {
  std::string bytes;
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
  return attr.Foreground() + (attr.Blink() ? 16 : 0);
}

int BackgroundAt(const CellGrid& grid, int row, int col) {
  return grid.At(row, col).attr.Background();
}

}  // namespace hued::test
