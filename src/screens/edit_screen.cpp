// The edit screen: the viewer's screen turned into a form by a key letter in
// front of each field line. The working entry is changed as often as wanted
// and written only by "q", which saves all four fields and returns to the
// viewer loop. The form is never cleared: each round redraws the legend and
// the four values over what is there. The retyping keys set no colour, so
// their blanks and typed text come out in the colours the key wait leaves
// (3 on 0), and the next round shows the new value in the legend's last
// colour, 9. A save is refused, with nothing written, when the record on screen is no
// longer the one at its number (another copy of the program changed it).

#include <algorithm>
#include <string>

#include "base/ascii.hpp"
#include "console/field_entry.hpp"
#include "console/key_wait.hpp"
#include "listing/listing.hpp"
#include "preview/color_preview.hpp"
#include "screens/editor.hpp"
#include "screens/form_fields.hpp"
#include "screens/screen_keys.hpp"
#include "screens/viewer_steps.hpp"

namespace hued {

namespace {

// In whatever colour is current: the legend leaves 9.
void RedrawValue(Console& con, const FormField& field, std::string_view value) {
  MoveTo(con, field.row, ValueColumn(field));
  PrintText(con, std::string(static_cast<size_t>(field.width), ' '), true);
  MoveTo(con, field.row, ValueColumn(field));
  PrintText(con, value, true);
}

// activeWidth is the field's 3 except for a stored Active number wider than
// "Yes", whose digits must not stay behind once "a" has turned it into "Yes".
void RedrawValues(Console& con, const ListingEntry& entry, int activeWidth) {
  RedrawValue(con, kHandleField, entry.Handle);
  RedrawValue(con, FormField{kActiveField.row, kActiveField.label, activeWidth}, entry.ActiveText);
  RedrawValue(con, kColorKodeField, entry.ColorKode);
  RedrawValue(con, kLastChangedField, entry.LastChanged);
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

AfterKey RetypeHandle(Editor& editor, Key) {
  BlankForField(editor.console, kHandleField);
  editor.entry.Handle = AsciiUpper(ReadField(editor.console));
  return AfterKey::Stay;
}

AfterKey SwitchActive(Editor& editor, Key) {
  ToggleActive(editor.entry);
  return AfterKey::Stay;
}

AfterKey RetypeColorKode(Editor& editor, Key) {
  Console& con = editor.console;
  BlankForField(con, kColorKodeField);
  editor.entry.ColorKode = ReadField(con);
  MoveTo(con, kPreviewPlace.row, kPreviewPlace.col);
  ShowColorPreview(con, editor.entry.ColorKode);
  return AfterKey::Stay;
}

AfterKey RetypeLastChanged(Editor& editor, Key) {
  BlankForField(editor.console, kLastChangedField);
  editor.entry.LastChanged = ReadField(editor.console);
  return AfterKey::Stay;
}

AfterKey Save(Editor& editor, Key) {
  try {
    UpdateRecord(editor.listing, editor.CurrentRecord, editor.entry, editor.drawn);
  } catch (const ListingChanged&) {
    ShowRefusal(editor.console, "The listing was changed elsewhere!");
  }
  return AfterKey::Leave;
}

// The legend's letters stand in front of the field labels, in columns 16 to
// 19.
constexpr ScreenKey kEditFormKeys[] = {
    {{CharKey('H')}, "Retype the handle", "handle", {5, 16, true}, RetypeHandle},
    {{CharKey('A')}, "Switch Active", "active flag", {6, 16, true}, SwitchActive},
    {{CharKey('C')}, "Retype the ColorKode", "ColorKode", {7, 16, true}, RetypeColorKode},
    {{CharKey('L')}, "Retype the date", "last-changed date", {8, 16, true}, RetypeLastChanged},
    {{CharKey('Q')}, "Save your changes", "save the changes", {9, 16}, Save},
    {{CtrlKey('z')}, "Suspend HUED", "suspend", {}, SuspendAtKey},
};

constexpr KeyTable kEditFormTable{
    "Edit form", {"In the edit screen (E in the viewer):", 10}, 2, LegendLook::Legend, true, kEditFormKeys};

}  // namespace

const KeyTable& EditFormKeys() {
  return kEditFormTable;
}

void EditScreen(Editor& editor) {
  Console& con = editor.console;
  const int activeWidth = std::max(kActiveField.width, static_cast<int>(editor.entry.ActiveText.size()));
  for (;;) {
    CloseListing(editor.listing);
    DrawLegend(con, kEditFormTable);
    RedrawValues(con, editor.entry, activeWidth);
    if (ActOnKey(editor, kEditFormTable, WaitForKey(con)) == AfterKey::Leave) return;
  }
}

}  // namespace hued
