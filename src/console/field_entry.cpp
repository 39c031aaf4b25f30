// Field entry: the prompt, the line edited at the cursor until Enter, and the
// value rules that turn the line into the text the caller gets. Each entry
// starts empty in overwrite mode with the cursor visible (an underline, a
// block while inserting) and ends with the cursor hidden on the row below
// the one it was on. A refused line says "Redo from start" and asks again,
// so a caller only ever receives a valid value. Keys are read blocking: the
// screen stands still except for the entry while a field is typed.

#include "console/field_entry.hpp"

#include <optional>
#include <string>

#include "console/fatal_report.hpp"
#include "console/field_line.hpp"
#include "console/keys.hpp"

namespace hued {

namespace {

constexpr int kTabWidth = 8;

void ShowEntryCursor(Console& con) {
  con.cursorShape = con.insertMode ? CursorShape::Block : CursorShape::Underline;
}

// The value of an accepted line, or nothing when the line must be redone: a
// comma outside double quotes, or more than blanks after a closing quote.
std::optional<std::string> FieldValue(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return std::string{};
  if (line[first] == '"') {
    const size_t closing = line.find('"', first + 1);
    if (closing == std::string::npos) return line.substr(first + 1);
    if (line.find_first_not_of(' ', closing + 1) != std::string::npos) return std::nullopt;
    return line.substr(first + 1, closing - first - 1);
  }
  if (line.find(',', first) != std::string::npos) return std::nullopt;
  return line.substr(first, line.find_last_not_of(' ') + 1 - first);
}

[[noreturn]] void BreakEntry(Console& con, const FieldLine& line) {
  const Position end = EndCell(line);
  MoveTo(con, end.row, end.col);
  PrintText(con, "*Break*");
  BreakEnding(con);
}

// Acts on a key without a character. Cursor and page keys that cannot move
// within one line beep; every other such key is ignored.
void ExtendedKey(Console& con, FieldLine& line, unsigned char scan) {
  switch (scan) {
    case key::kLeft:
      if (line.cursor > 0) --line.cursor;
      break;
    case key::kRight:
      if (line.cursor < line.text.size()) ++line.cursor;
      break;
    case key::kHome:
      line.cursor = 0;
      break;
    case key::kEnd:
      line.cursor = line.text.size();
      break;
    case key::kCtrlLeft:
      line.cursor = PreviousWordStart(line.text, line.cursor);
      break;
    case key::kCtrlRight:
      line.cursor = NextWordStart(line.text, line.cursor);
      break;
    case key::kDel:
      EraseFromLine(con, line, line.cursor, line.cursor + 1);
      break;
    case key::kCtrlEnd:
      EraseFromLine(con, line, line.cursor, line.text.size());
      break;
    case key::kIns:
      con.insertMode = !con.insertMode;
      ShowEntryCursor(con);
      break;
    case key::kUp:
    case key::kDown:
    case key::kPgUp:
    case key::kPgDn:
      con.device.beep();
      break;
    default:
      break;
  }
}

// Edits one line until Enter and returns it, the cursor on column 1 of the
// row below the one the cursor was on.
std::string EditLine(Console& con) {
  con.insertMode = false;
  ShowEntryCursor(con);
  FieldLine line = StartFieldLine(con);
  for (;;) {
    const Position at = CursorCell(line);
    MoveTo(con, at.row, at.col);
    Present(con);
    const std::string keyText = con.device.readKey(-1);
    if (keyText.size() == 2 && keyText[0] == '\0') {
      ExtendedKey(con, line, static_cast<unsigned char>(keyText[1]));
      continue;
    }
    if (keyText.size() != 1) continue;
    switch (const char ch = keyText[0]) {
      case key::kEnter:
        PrintText(con, "", true);
        return line.text;
      case key::kCtrlC:
        BreakEntry(con, line);
      case key::kBackspace:
        if (line.cursor > 0) EraseFromLine(con, line, line.cursor - 1, line.cursor);
        break;
      case key::kEsc:
        EraseFromLine(con, line, 0, line.text.size());
        break;
      case key::kTab:
        for (int blanks = kTabWidth - static_cast<int>(line.cursor % kTabWidth); blanks > 0; --blanks) {
          if (!TypeIntoLine(con, line, ' ')) break;
        }
        break;
      default:
        TypeIntoLine(con, line, ch);
        break;
    }
  }
}

}  // namespace

std::string ReadField(Console& con, std::string_view prompt) {
  PrintText(con, prompt);
  for (;;) {
    const std::string line = EditLine(con);
    con.cursorShape = CursorShape::Hidden;
    if (std::optional<std::string> value = FieldValue(line)) return *value;
    PrintText(con, "", true);
    PrintText(con, "Redo from start", true);
    PrintText(con, prompt);
  }
}

}  // namespace hued
