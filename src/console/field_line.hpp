// The line being typed in field entry, together with the screen cell that
// each of its characters occupies. The cells run on from where the entry
// started, continuing at column 1 of the next row after column 80 and
// scrolling rows 1-24 the way printing does; a cell whose row scrolled off
// the top has row 0 and is no longer drawn. `cells` always holds one more
// position than the longest text so far, so the cursor slot after the last
// character, and every cell the entry ever covered, has a place on screen.

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/console.hpp"

namespace hued {

struct FieldLine {
  std::string text;
  size_t cursor = 0;  // index into text, 0 to text.size()
  std::vector<Position> cells;
};

// An empty line at the console's cursor (or at the next row when the cursor
// waits at the end of a row).
FieldLine StartFieldLine(Console& con);

// The screen cell of the line's cursor.
Position CursorCell(const FieldLine& line);
// The screen cell right after the last typed character.
Position EndCell(const FieldLine& line);

// A typed character at the cursor: replaces the one under the cursor in
// overwrite mode, otherwise goes in. False when the line is already at
// kFieldLimit characters: the caller beeps, once for a whole burst.
bool TypeIntoLine(Console& con, FieldLine& line, char ch);
// Removes text[from, to) and closes the gap on screen, blanking what the
// line no longer covers.
void EraseFromLine(Console& con, FieldLine& line, size_t from, size_t to);

// Cursor targets of Ctrl+Left and Ctrl+Right: words are runs of letters and
// digits.
size_t PreviousWordStart(const std::string& text, size_t from);
size_t NextWordStart(const std::string& text, size_t from);

}  // namespace hued
