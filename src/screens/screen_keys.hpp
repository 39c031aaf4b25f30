// Each screen's keys as one table. A row holds a key (or two keys that act
// alike), the texts that name it on the help screen and in `hued --help`,
// its place in the screen's legend where the screen draws one, and what it
// does. The table is the screen's dispatch, its legend, its part of the help
// screens and of `hued --help`; nothing else lists a screen's keys. A key the
// table lacks does nothing, and the screen draws itself again as after any
// key.

#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/key.hpp"
#include "screens/editor.hpp"

namespace hued {

// What the screen does once a key's action is done: wait for the next key,
// or return to the screen it was entered from.
enum class AfterKey { Stay, Leave };

// Where the key stands in the screen's legend, as "(key) - text".
struct LegendPlace {
  int row = 0;  // 0: the key is not in the legend
  int col = 0;
  bool keyOnly = false;  // "(key) " alone, without the dash and the text
};

struct ScreenKey {
  // The second is the unknown key where one key does.
  std::array<Key, 2> keys;
  std::string_view help;     // on the help screen (and in the legend)
  std::string_view summary;  // in the key summary of `hued --help`
  LegendPlace legend;
  AfterKey (*act)(Editor& editor, Key typed);
};

// How a legend item is printed: the main menu's lines put the blank after
// ")" in the dash's colour ("(", key, ")", " - ", text), the legends of the
// viewer, the edit form and the help screens in the bracket's ("(", key,
// ") ", "- ", text).
enum class LegendLook { MenuLine, Legend };

struct HelpTitle {
  std::string_view text;
  int col;
};

struct KeyTable {
  // The screen as the README, the manual page and `hued --help` name it.
  std::string_view name;
  // Over the table's keys on a help screen: at the top for the screen's own
  // help, as a heading further down for a screen reached from it.
  HelpTitle helpTitle;
  int helpColumns;  // 1 or 2
  LegendLook legendLook;
  bool lettersInEitherCase;
  std::span<const ScreenKey> keys;
};

// The row of `table` that takes `typed`, or nullptr.
const ScreenKey* KeyFor(const KeyTable& table, Key typed);
// Does what the table says for `typed`; Stay for a key it lacks.
AfterKey ActOnKey(Editor& editor, const KeyTable& table, Key typed);
// The row's keys as the help names them: "V", "? or F1".
std::string HelpLabel(const ScreenKey& key);

// One legend item from (row, col): "(" 3, the key 11, then by the look ")"
// 3 and " - " 1, or ") " 3 and "- " 1, then the text 9, ending the line.
// Without a text only "(", the key and ") " are printed.
void DrawLegendItem(Console& con, LegendLook look, int row, int col, std::string_view keyLabel,
                    std::string_view text);
// Every key of the table that has a legend place, in the table's order.
void DrawLegend(Console& con, const KeyTable& table);

// The action every single-key wait of the editor gives Ctrl+Z.
AfterKey SuspendAtKey(Editor& editor, Key typed);

const KeyTable& MainMenuKeys();
const KeyTable& ViewerKeys();
const KeyTable& EditFormKeys();
// Every screen's table, in the order `hued --help` lists them.
std::span<const KeyTable* const> KeyTables();

// The key summary of `hued --help`: each table's keys with their summaries,
// two to a line where both fit, under the screen's name.
std::string EditorKeySummary();

}  // namespace hued
