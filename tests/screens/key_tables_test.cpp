// The screens' key tables as data: no key taken twice on one screen, every
// key named in `hued --help`, and every key of every table named in the
// README's and the manual page's part on that screen, so the documents
// cannot fall behind a table.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "screens/screen_keys.hpp"

namespace hued {
namespace {

std::string FileText(const std::string& name) {
  std::ifstream in(std::string(HUED_SOURCE_DIR) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The keys in the first column of the table under the README's "**name**"
// paragraph: "`[`" and "Home, End" give "[", "Home" and "End".
std::set<std::string> ReadmeKeys(const std::string& readme, const std::string& name) {
  std::set<std::string> keys;
  const std::vector<std::string> lines = Lines(readme);
  size_t at = 0;
  while (at < lines.size() && !lines[at].starts_with("**" + name + "**")) ++at;
  for (++at; at < lines.size() && (lines[at].empty() || lines[at].starts_with("|")); ++at) {
    const std::string& line = lines[at];
    if (line.empty()) {
      if (!keys.empty()) break;
      continue;
    }
    const std::string cell = Trimmed(line.substr(1, line.find('|', 1) - 1));
    if (cell == "Key" || cell.starts_with("---")) continue;
    std::istringstream names(cell);
    for (std::string key; std::getline(names, key, ',');) {
      key = Trimmed(key);
      if (key.size() > 2 && key.front() == '`' && key.back() == '`') key = key.substr(1, key.size() - 2);
      keys.insert(key);
    }
  }
  return keys;
}

// The words of a roff request's arguments, a quoted argument as one.
std::vector<std::string> RoffArguments(const std::string& line) {
  std::vector<std::string> arguments;
  size_t at = line.find(' ');
  while (at != std::string::npos && at < line.size()) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    size_t end = 0;
    if (line[at] == '"') {
      end = line.find('"', at + 1);
      arguments.push_back(line.substr(at + 1, end - at - 1));
      at = end == std::string::npos ? end : end + 1;
    } else {
      end = line.find(' ', at);
      arguments.push_back(line.substr(at, end - at));
      at = end;
    }
  }
  return arguments;
}

std::string WithoutRoffEscapes(std::string text) {
  for (size_t at = text.find("\\&"); at != std::string::npos; at = text.find("\\&")) text.erase(at, 2);
  for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-")) text.erase(at, 1);
  return text;
}

// The bold words of the tags (".TP" and the line after it) in the manual
// page's ".SS name" part: ".B V" gives "V", ".BR [ \" and \" ]" gives "["
// and "]".
std::set<std::string> ManualKeys(const std::string& manual, const std::string& name) {
  std::set<std::string> keys;
  const std::vector<std::string> lines = Lines(manual);
  size_t at = 0;
  while (at < lines.size() && lines[at] != ".SS " + name) ++at;
  for (++at; at + 1 < lines.size() && !lines[at].starts_with(".SS") && !lines[at].starts_with(".SH"); ++at) {
    if (lines[at] != ".TP") continue;
    const std::string& tag = lines[at + 1];
    const std::vector<std::string> arguments = RoffArguments(tag);
    const bool everyArgumentBold = tag.starts_with(".B ");
    if (!everyArgumentBold && !tag.starts_with(".BR ")) continue;
    for (size_t i = 0; i < arguments.size(); i += everyArgumentBold ? 1 : 2) {
      keys.insert(WithoutRoffEscapes(arguments[i]));
    }
  }
  return keys;
}

std::vector<std::string> LabelsOf(const ScreenKey& row) {
  std::vector<std::string> labels;
  for (const Key key : row.keys) {
    if (key.name != KeyName::Unknown) labels.push_back(KeyLabel(key));
  }
  return labels;
}

TEST(KeyTables, NoKeyIsTakenByTwoRowsOfOneScreen) {
  for (const KeyTable* table : KeyTables()) {
    SCOPED_TRACE(table->name);
    for (const ScreenKey& row : table->keys) {
      ASSERT_FALSE(LabelsOf(row).empty());
      for (const Key key : row.keys) {
        if (key.name == KeyName::Unknown) continue;
        EXPECT_EQ(KeyFor(*table, key), &row) << KeyLabel(key);
      }
    }
  }
}

TEST(KeyTables, EveryKeyIsInTheHelpSummaryUnderItsScreen) {
  const std::vector<std::string> lines = Lines(EditorKeySummary());
  for (const KeyTable* table : KeyTables()) {
    SCOPED_TRACE(table->name);
    size_t first = 0;
    while (first < lines.size() && !lines[first].starts_with(std::string(table->name) + ":")) ++first;
    ASSERT_LT(first, lines.size());
    size_t end = first + 1;
    while (end < lines.size() && lines[end].starts_with(" ")) ++end;
    std::string part;
    for (size_t i = first; i < end; ++i) part += lines[i] + "\n";
    for (const ScreenKey& row : table->keys) {
      EXPECT_NE(part.find(HelpLabel(row) + "  " + std::string(row.summary)), std::string::npos)
          << HelpLabel(row) << " in\n"
          << part;
    }
  }
}

// A key of every screen (Ctrl+Z) may stand once, under "Every screen".
TEST(KeyTables, TheReadmeNamesEveryKeyOfEveryScreen) {
  const std::string readme = FileText("README.md");
  const std::set<std::string> everyScreen = ReadmeKeys(readme, "Every screen");
  ASSERT_FALSE(everyScreen.empty());
  for (const KeyTable* table : KeyTables()) {
    SCOPED_TRACE(table->name);
    const std::set<std::string> named = ReadmeKeys(readme, std::string(table->name));
    ASSERT_FALSE(named.empty());
    for (const ScreenKey& row : table->keys) {
      for (const std::string& label : LabelsOf(row)) {
        EXPECT_TRUE(named.count(label) + everyScreen.count(label) > 0) << label;
      }
    }
  }
}

TEST(KeyTables, TheManualPageNamesEveryKeyOfEveryScreen) {
  const std::string manual = FileText("hued.1");
  for (const KeyTable* table : KeyTables()) {
    SCOPED_TRACE(table->name);
    const std::set<std::string> named = ManualKeys(manual, std::string(table->name));
    ASSERT_FALSE(named.empty());
    for (const ScreenKey& row : table->keys) {
      for (const std::string& label : LabelsOf(row)) EXPECT_TRUE(named.count(label) > 0) << label;
    }
  }
}

}  // namespace
}  // namespace hued
