// The key summary of `hued --help`, from the key tables. Each screen's name
// heads its first line; its keys follow as "KEY  summary", two to a line
// where the first leaves room for the second at column 41 and the second
// ends by column 79, the width the help keeps to.

#include <string>

#include "screens/screen_keys.hpp"

namespace hued {

namespace {

constexpr size_t kFirstColumn = 12;   // 0-based: after "Main menu:  "
constexpr size_t kSecondColumn = 40;  // 0-based
constexpr size_t kWidth = 79;

void AppendScreen(std::string& out, const KeyTable& table) {
  std::string line = std::string(table.name) + ":";
  line.resize(kFirstColumn, ' ');
  bool lineHasFirst = false;
  const auto endLine = [&] {
    out += line;
    out += '\n';
    line.assign(kFirstColumn, ' ');
    lineHasFirst = false;
  };
  for (const ScreenKey& key : table.keys) {
    const std::string item = HelpLabel(key) + "  " + std::string(key.summary);
    if (lineHasFirst) {
      if (line.size() + 2 <= kSecondColumn && kSecondColumn + item.size() <= kWidth) {
        line.resize(kSecondColumn, ' ');
        line += item;
        endLine();
        continue;
      }
      endLine();
    }
    line += item;
    lineHasFirst = true;
  }
  if (lineHasFirst) endLine();
}

}  // namespace

std::string EditorKeySummary() {
  std::string out;
  for (const KeyTable* table : KeyTables()) AppendScreen(out, *table);
  return out;
}

}  // namespace hued
