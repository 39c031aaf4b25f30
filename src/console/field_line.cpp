// Editing the field entry line in place on the screen. Only the cells of the
// entry change while it is typed; they are drawn in the current colours.

#include "console/field_line.hpp"

#include <algorithm>

#include "console/field_entry.hpp"

namespace hued {

namespace {

constexpr int kScrollingRows = kScreenRows - 1;

bool IsWordCharacter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// Gives the line cells up to index count - 1, going down a row after column
// 80 exactly as a line end does, including its scroll.
void ReachCells(Console& con, FieldLine& line, size_t count) {
  while (line.cells.size() < count) {
    const Position last = line.cells.back();
    if (last.col < kScreenCols) {
      line.cells.push_back(Position{last.row, last.col + 1});
      continue;
    }
    const bool scrolls = last.row >= kScrollingRows;
    MoveTo(con, last.row, last.col);
    PrintText(con, "", true);
    if (scrolls) {
      for (Position& cell : line.cells) {
        if (cell.row >= 1 && cell.row <= kScrollingRows) --cell.row;
      }
    }
    line.cells.push_back(con.cursor);
  }
}

// Redraws the line from index `from`, blanking cells up to `coveredBefore`
// that the text no longer reaches.
void DrawLine(Console& con, const FieldLine& line, size_t from, size_t coveredBefore) {
  const Attribute attr = MakeAttribute(con.foreground, con.background);
  const size_t through = std::max(coveredBefore, line.text.size());
  for (size_t i = from; i < through; ++i) {
    const Position at = line.cells[i];
    if (at.row < 1) continue;
    const char ch = i < line.text.size() ? line.text[i] : ' ';
    con.screen.At(at.row, at.col) = Cell{static_cast<uint8_t>(ch), attr};
  }
}

}  // namespace

FieldLine StartFieldLine(Console& con) {
  if (con.wrapPending) PrintText(con, "", true);
  FieldLine line;
  line.cells.push_back(con.cursor);
  return line;
}

Position CursorCell(const FieldLine& line) {
  return line.cells[line.cursor];
}

Position EndCell(const FieldLine& line) {
  return line.cells[line.text.size()];
}

bool TypeIntoLine(Console& con, FieldLine& line, char ch) {
  if (!con.insertMode && line.cursor < line.text.size()) {
    line.text[line.cursor] = ch;
    DrawLine(con, line, line.cursor, line.cursor + 1);
    ++line.cursor;
    return true;
  }
  if (line.text.size() >= static_cast<size_t>(kFieldLimit)) return false;
  const size_t coveredBefore = line.text.size();
  line.text.insert(line.cursor, 1, ch);
  ReachCells(con, line, line.text.size() + 1);
  DrawLine(con, line, line.cursor, coveredBefore);
  ++line.cursor;
  return true;
}

void EraseFromLine(Console& con, FieldLine& line, size_t from, size_t to) {
  to = std::min(to, line.text.size());
  if (from >= to) return;
  const size_t coveredBefore = line.text.size();
  line.text.erase(from, to - from);
  if (line.cursor > to) {
    line.cursor -= to - from;
  } else if (line.cursor > from) {
    line.cursor = from;
  }
  DrawLine(con, line, from, coveredBefore);
}

size_t PreviousWordStart(const std::string& text, size_t from) {
  while (from > 0 && !IsWordCharacter(text[from - 1])) --from;
  while (from > 0 && IsWordCharacter(text[from - 1])) --from;
  return from;
}

size_t NextWordStart(const std::string& text, size_t from) {
  while (from < text.size() && IsWordCharacter(text[from])) ++from;
  while (from < text.size() && !IsWordCharacter(text[from])) ++from;
  return from;
}

}  // namespace hued
