// The edit screen: the viewer's screen turned into a form by a key letter in
// front of each field line. The working entry is changed as often as wanted
// and written only by "q", which saves all four fields and returns to the
// viewer loop. The form is never cleared: each round redraws the legend and
// the four values over what is there. The retyping keys set no colour, so
// their blanks and typed text come out in the colours WaitKey leaves (3 on
// 0), and the next round shows the new value in the legend's last colour, 9.
// A save is refused, with nothing written, when the record on screen is no
// longer the one at its number (another copy of the program changed it).

#include <algorithm>
#include <string>
#include <utility>

#include "base/ascii.hpp"
#include "console/field_entry.hpp"
#include "console/key_wait.hpp"
#include "console/suspend.hpp"
#include "listing/listing.hpp"
#include "preview/color_preview.hpp"
#include "screens/editor.hpp"
#include "screens/viewer_steps.hpp"

namespace hued {

namespace {

void DrawLegend(Console& con) {
  for (const auto& [row, letter] : {std::pair{5, "H"}, {6, "A"}, {7, "C"}, {8, "L"}}) {
    MoveTo(con, row, 16);
    PrintPieces(con, {{"(", 3}, {letter, 11}, {") ", 3}}, true);
  }
  MoveTo(con, 9, 16);
  PrintPieces(con, {{"(", 3}, {"Q", 11}, {") ", 3}, {"- ", 1}, {"Save your changes", 9}}, true);
}

// In whatever colour is current: the legend leaves 9.
void RedrawValue(Console& con, int row, int col, int width, std::string_view value) {
  MoveTo(con, row, col);
  PrintText(con, std::string(static_cast<size_t>(width), ' '), true);
  MoveTo(con, row, col);
  PrintText(con, value, true);
}

// activeWidth is 3 except for a stored Active number wider than "Yes",
// whose digits must not stay behind once "a" has turned it into "Yes".
void RedrawValues(Console& con, const ListingEntry& entry, int activeWidth) {
  RedrawValue(con, 5, 28, kHandleWidth, entry.Handle);
  RedrawValue(con, 6, 28, activeWidth, entry.ActiveText);
  RedrawValue(con, 7, 31, kColorKodeWidth, entry.ColorKode);
  RedrawValue(con, 8, 34, kLastChangedWidth, entry.LastChanged);
}

// "Yes" and "No" swap; a stored value other than 0 and -1 becomes "Yes".
void ToggleActive(ListingEntry& entry) {
  if (entry.ActiveValue == 0) {
    entry.ActiveValue = -1;
    entry.ActiveText = "No";
  } else {
    entry.ActiveValue = 0;
    entry.ActiveText = "Yes";
  }
}

}  // namespace

void EditScreen(Editor& editor) {
  Console& con = editor.console;
  ListingEntry& entry = editor.entry;
  const int activeWidth = std::max(3, static_cast<int>(entry.ActiveText.size()));
  for (;;) {
    CloseListing(editor.listing);
    DrawLegend(con);
    RedrawValues(con, entry, activeWidth);
    const std::string key = AsciiLower(WaitKey(con));
    if (key == "h") {
      BlankForField(con, 5, 28, kHandleWidth);
      entry.Handle = AsciiUpper(ReadField(con));
    } else if (key == "a") {
      ToggleActive(entry);
    } else if (key == "c") {
      BlankForField(con, 7, 31, kColorKodeWidth);
      entry.ColorKode = ReadField(con);
      MoveTo(con, 10, 20);
      ShowColorPreview(con, entry.ColorKode);
    } else if (key == "l") {
      BlankForField(con, 8, 34, kLastChangedWidth);
      entry.LastChanged = ReadField(con);
    } else if (key == "q") {
      try {
        UpdateRecord(editor.listing, editor.CurrentRecord, entry, editor.drawn);
      } catch (const ListingChanged&) {
        ShowRefusal(con, "The listing was changed elsewhere!");
      }
      return;
    } else if (IsSuspendKey(key)) {
      SuspendProgram(con);
    }
  }
}

}  // namespace hued
