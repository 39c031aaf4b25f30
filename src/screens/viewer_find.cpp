// Going to a record and finding one by its handle. Both ask on row 16 at
// column 17 in colour 12, where the yes/no questions stand, and blank the
// prompt the same way once the field is typed (with what was typed behind
// it). Esc or Ctrl+C in either prompt closes it and changes nothing. As for
// every command that types a field, the listing is closed while the operator
// types. A search that finds nothing says "Not found!" in the prompt's place
// until a key comes and leaves the record on screen.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "console/field_entry.hpp"
#include "console/key_wait.hpp"
#include "listing/handle_search.hpp"
#include "listing/listing.hpp"
#include "listing/listing_update.hpp"
#include "screens/viewer_commands.hpp"

namespace hued {

namespace {

constexpr int kPromptRow = 16;
constexpr int kPromptCol = 17;
constexpr int kLastRowOfScreens = 24;

void BlankCells(Console& con, int row, int fromCol) {
  MoveTo(con, row, fromCol);
  PrintText(con, std::string(static_cast<size_t>(kScreenCols - fromCol + 1), ' '));
}

// The field's value, none when the operator closed the prompt with Esc or
// Ctrl+C. Entry ends with the cursor on the row below its last row, so the
// rows from the prompt's down to that one are blanked either way.
std::optional<std::string> AskOnPromptRow(Editor& editor, std::string_view prompt) {
  Console& con = editor.console;
  CloseListing(editor.listing);
  SetColor(con, 12);
  MoveTo(con, kPromptRow, kPromptCol);
  std::optional<std::string> text = ReadClosableField(con, prompt);
  const int lastRow = std::clamp(con.cursor.row - 1, kPromptRow, kLastRowOfScreens);
  SetColor(con, 0);
  MoveTo(con, kPromptRow, kPromptCol);
  PrintText(con, prompt, true);
  BlankCells(con, kPromptRow, kPromptCol + static_cast<int>(prompt.size()));
  for (int row = kPromptRow + 1; row <= lastRow; ++row) BlankCells(con, row, 1);
  SetColor(con, 7);
  return text;
}

void ShowNotFound(Console& con) {
  SetColor(con, 28);
  MoveTo(con, kPromptRow, kPromptCol);
  PrintText(con, "Not found!", true);
  WaitForKey(con);
}

// Searches the listing as it is in the files now, from the record after
// the one on screen: under the shared lock, as a drawing reads, and never
// creating a listing file that another copy of the program has wiped (the
// viewer's next drawing reports it).
void SearchFromRecordOnScreen(Editor& editor, std::string_view text) {
  int32_t found = 0;
  {
    const ListingReadLock lock(editor.listing);
    if (ProbeFile(editor.listing, kIndexFileName) && ProbeFile(editor.listing, kDataFileName)) {
      OpenListing(editor.listing);
      const int16_t count = ReadRecordCount(editor.listing);
      found = FindHandle(editor.listing, count, editor.CurrentRecord, text);
      CloseListing(editor.listing);
    }
  }
  if (found == 0) {
    ShowNotFound(editor.console);
    return;
  }
  editor.CurrentRecord = static_cast<int16_t>(found);
}

}  // namespace

std::optional<int32_t> RecordNumberOf(std::string_view text) {
  int32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return number;
}

void GoToRecordCommand(Editor& editor) {
  const std::optional<std::string> text = AskOnPromptRow(editor, "Go to record: ");
  if (!text) return;
  const std::optional<int32_t> number = RecordNumberOf(*text);
  if (number && *number >= 1 && *number <= editor.RecordCount)
    editor.CurrentRecord = static_cast<int16_t>(*number);
}

void FindHandleCommand(Editor& editor) {
  std::optional<std::string> text = AskOnPromptRow(editor, "Find handle: ");
  // Every handle holds the empty text: an empty answer is no search.
  if (!text || text->empty()) return;
  editor.lastFind = std::move(*text);
  SearchFromRecordOnScreen(editor, editor.lastFind);
}

void RepeatFindCommand(Editor& editor) {
  if (editor.lastFind.empty()) return;
  SearchFromRecordOnScreen(editor, editor.lastFind);
}

}  // namespace hued
