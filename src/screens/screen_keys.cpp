// Dispatch and legends from the key tables. A legend item is drawn in the
// order its pieces stand, each print leaving its colour for the next.

#include "screens/screen_keys.hpp"

#include "console/suspend.hpp"

namespace hued {

namespace {

bool Takes(const KeyTable& table, Key bound, Key typed) {
  // Unknown fills the second slot of a one-key row. Without this test a typed key that is itself
  // Unknown could match that filler and run the row's action.
  if (bound.name == KeyName::Unknown) return false;
  return table.lettersInEitherCase ? SameKeyAnyCase(bound, typed) : bound == typed;
}

}  // namespace

// The first matching row wins, so a key bound twice acts only through the earlier row. The result
// points into the table's own rows.
const ScreenKey* KeyFor(const KeyTable& table, Key typed) {
  for (const ScreenKey& row : table.keys) {
    for (const Key bound : row.keys) {
      if (Takes(table, bound, typed)) return &row;
    }
  }
  return nullptr;
}

AfterKey ActOnKey(Editor& editor, const KeyTable& table, Key typed) {
  const ScreenKey* row = KeyFor(table, typed);
  // The typed key is passed on so that one action can serve several rows, as Jump does for Home,
  // End, PgUp and PgDn.
  return row == nullptr ? AfterKey::Stay : row->act(editor, typed);
}

std::string HelpLabel(const ScreenKey& key) {
  std::string label;
  for (const Key bound : key.keys) {
    if (bound.name == KeyName::Unknown) continue;
    if (!label.empty()) label += " or ";
    label += KeyLabel(bound);
  }
  return label;
}

void DrawLegendItem(Console& con, LegendLook look, int row, int col, std::string_view keyLabel,
                    std::string_view text) {
  MoveTo(con, row, col);
  // DrawLegend passes an empty text for a keyOnly place.
  if (text.empty()) {
    PrintPieces(con, {{"(", 3}, {keyLabel, 11}, {") ", 3}}, true);
  } else if (look == LegendLook::MenuLine) {
    PrintPieces(con, {{"(", 3}, {keyLabel, 11}, {")", 3}, {" - ", 1}, {text, 9}}, true);
  } else {
    PrintPieces(con, {{"(", 3}, {keyLabel, 11}, {") ", 3}, {"- ", 1}, {text, 9}}, true);
  }
}

void DrawLegend(Console& con, const KeyTable& table) {
  for (const ScreenKey& key : table.keys) {
    const LegendPlace& place = key.legend;
    if (place.row == 0) continue;
    DrawLegendItem(con, table.legendLook, place.row, place.col, HelpLabel(key),
                   place.keyOnly ? std::string_view{} : key.help);
  }
}

AfterKey SuspendAtKey(Editor& editor, Key) {
  // Stay keeps the caller's loop running, which draws the screen again.
  SuspendProgram(editor.console);
  return AfterKey::Stay;
}

std::span<const KeyTable* const> KeyTables() {
  // Static because the returned span only refers to this array, which must outlive the call.
  static const KeyTable* const tables[] = {&MainMenuKeys(), &ViewerKeys(), &EditFormKeys()};
  return tables;
}

}  // namespace hued
