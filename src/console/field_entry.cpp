// Field entry: the prompt, the line edited at the cursor until Enter, and the
// value rules that turn the line into the text the caller gets. Each entry
// starts empty in overwrite mode with the cursor visible (an underline, a
// block while inserting) and ends with the cursor hidden on the row below
// the one it was on. A refused line says "Redo from start" and asks again,
// so a caller only ever receives a valid value; a closable entry may also
// end with none, on Esc or Ctrl+C, where another empties itself or breaks
// off the program. Keys are read blocking: the screen stands still except
// for the entry while a field is typed.
//
// Input that cannot be typed (a refused byte or character, a character past
// the limit, a key that beeps) beeps once for a whole burst of input, not
// once per key. A paste is text, never keys: its first line is typed
// character by character, and a line break drops the rest of it with one
// beep, leaving the field open.

#include "console/field_entry.hpp"

#include <optional>
#include <string>

#include "console/fatal_report.hpp"
#include "console/field_line.hpp"
#include "console/key.hpp"
#include "console/key_codes.hpp"

namespace hued {

namespace {

constexpr int kTabWidth = 8;

// Whether Esc and Ctrl+C close the entry instead of emptying it and
// breaking off the program.
enum class FieldClosing { Never, ByEscOrBreak };

// Sounds once per burst of input: a refusal that came together with the
// one before it stays silent.
struct BurstBeep {
  Console& con;
  bool sounded = false;

  void Next(const InputEvent& event) {
    if (!event.sameBurst) sounded = false;
  }
  void Beep() {
    if (!sounded) con.device.beep();
    sounded = true;
  }
};

// Blanks up to the next tab stop; false when the line filled up first.
bool TypeTab(Console& con, FieldLine& line) {
  for (int blanks = kTabWidth - static_cast<int>(line.cursor % kTabWidth); blanks > 0; --blanks) {
    if (!TypeIntoLine(con, line, ' ')) return false;
  }
  return true;
}

// Once one character does not fit, none after it can: the line only grows.
void TypePaste(Console& con, FieldLine& line, const InputEvent& paste, BurstBeep& beep) {
  bool refused = paste.refusedSome || paste.cut;
  for (const char ch : paste.text) {
    const bool typed = ch == key::kTab ? TypeTab(con, line) : TypeIntoLine(con, line, ch);
    if (!typed) {
      refused = true;
      break;
    }
  }
  beep.sounded = false;
  if (refused) beep.Beep();
}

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

// Acts on a key that types no character. Cursor and page keys that cannot
// move within one line beep; every other such key is ignored.
void EditingKey(Console& con, FieldLine& line, Key key, BurstBeep& beep) {
  if (key.modifiers == kCtrl) {
    if (key.name == KeyName::Left) line.cursor = PreviousWordStart(line.text, line.cursor);
    if (key.name == KeyName::Right) line.cursor = NextWordStart(line.text, line.cursor);
    if (key.name == KeyName::End) EraseFromLine(con, line, line.cursor, line.text.size());
    return;
  }
  if (key.modifiers != 0) return;
  switch (key.name) {
    case KeyName::Left:
      if (line.cursor > 0) --line.cursor;
      break;
    case KeyName::Right:
      if (line.cursor < line.text.size()) ++line.cursor;
      break;
    case KeyName::Home:
      line.cursor = 0;
      break;
    case KeyName::End:
      line.cursor = line.text.size();
      break;
    case KeyName::Del:
      EraseFromLine(con, line, line.cursor, line.cursor + 1);
      break;
    case KeyName::Ins:
      con.insertMode = !con.insertMode;
      ShowEntryCursor(con);
      break;
    case KeyName::Up:
    case KeyName::Down:
    case KeyName::PgUp:
    case KeyName::PgDn:
      beep.Beep();
      break;
    default:
      break;
  }
}

// Where the entry leaves the cursor when it is closed: column 1 of the row
// below the typed text, so that a caller blanking the rows from the prompt's
// to the cursor's takes all of it away.
void LeaveClosedLine(Console& con, const FieldLine& line) {
  const Position end = EndCell(line);
  if (end.row >= 1) MoveTo(con, end.row, end.col);
  PrintText(con, "", true);
}

// Edits one line until Enter and returns it, the cursor on column 1 of the
// row below the one the cursor was on. A closable entry ends with no line
// on Esc or Ctrl+C.
std::optional<std::string> EditLine(Console& con, FieldClosing closing) {
  con.insertMode = false;
  ShowEntryCursor(con);
  FieldLine line = StartFieldLine(con);
  BurstBeep beep{con};
  for (;;) {
    const Position at = CursorCell(line);
    MoveTo(con, at.row, at.col);
    Present(con);
    const InputEvent input = con.device.readInput(-1);
    beep.Next(input);
    if (input.kind == InputKind::Refused) {
      beep.Beep();
      continue;
    }
    if (input.kind == InputKind::Paste) {
      TypePaste(con, line, input, beep);
      continue;
    }
    if (input.kind != InputKind::Key) continue;
    const int typed = TypedByte(input.key);
    if (typed < 0) {
      EditingKey(con, line, input.key, beep);
      continue;
    }
    switch (const char ch = static_cast<char>(typed)) {
      case key::kEnter:
        PrintText(con, "", true);
        return line.text;
      case key::kCtrlC:
        if (closing == FieldClosing::ByEscOrBreak) {
          LeaveClosedLine(con, line);
          return std::nullopt;
        }
        BreakEntry(con, line);
      case key::kBackspace:
        if (line.cursor > 0) EraseFromLine(con, line, line.cursor - 1, line.cursor);
        break;
      case key::kEsc:
        if (closing == FieldClosing::ByEscOrBreak) {
          LeaveClosedLine(con, line);
          return std::nullopt;
        }
        EraseFromLine(con, line, 0, line.text.size());
        break;
      case key::kTab:
        if (!TypeTab(con, line)) beep.Beep();
        break;
      default:
        if (!TypeIntoLine(con, line, ch)) beep.Beep();
        break;
    }
  }
}

// The value of the first valid line, asking again after each refused one;
// none when a closable entry was closed.
std::optional<std::string> ReadFieldValue(Console& con, std::string_view prompt, FieldClosing closing) {
  PrintText(con, prompt);
  for (;;) {
    const std::optional<std::string> line = EditLine(con, closing);
    con.cursorShape = CursorShape::Hidden;
    if (!line) return std::nullopt;
    if (std::optional<std::string> value = FieldValue(*line)) return value;
    PrintText(con, "", true);
    PrintText(con, "Redo from start", true);
    PrintText(con, prompt);
  }
}

}  // namespace

std::string ReadField(Console& con, std::string_view prompt) {
  return *ReadFieldValue(con, prompt, FieldClosing::Never);
}

std::optional<std::string> ReadClosableField(Console& con, std::string_view prompt) {
  return ReadFieldValue(con, prompt, FieldClosing::ByEscOrBreak);
}

}  // namespace hued
