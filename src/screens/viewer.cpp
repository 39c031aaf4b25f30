// The record viewer: one record of the listing with its preview and the six
// command keys. Every key ends by drawing the viewer afresh from the files:
// both files probed, the listing closed and reopened, the count and the
// record read again. Commands are steps of this one loop and return to it,
// so the stack never grows with the number of keys. Only "q", a missing file
// or a damaged count leave the loop for the main menu.

#include <string>

#include "base/ascii.hpp"
#include "console/key_wait.hpp"
#include "listing/listing.hpp"
#include "listing/listing_update.hpp"
#include "preview/color_preview.hpp"
#include "screens/editor.hpp"
#include "screens/viewer_keys.hpp"
#include "screens/viewer_steps.hpp"

namespace hued {

namespace {

// How every drawing starts: both files probed, the listing reopened and its
// count read. A message when the operator is to be sent back to the main
// menu: a listing file is missing or the count cannot be a listing's.
const char* OpenForDrawing(Editor& editor) {
  if (!ProbeFile(editor.listing, kIndexFileName)) return "HUE.IDX NOT FOUND!";
  if (!ProbeFile(editor.listing, kDataFileName)) return "HUE.DAT NOT FOUND!";
  CloseListing(editor.listing);
  OpenListing(editor.listing);
  editor.RecordCount = ReadRecordCount(editor.listing);
  // The program never writes a count below 1; deleting from such a listing
  // would drive the count negative, so it is left untouched.
  if (editor.RecordCount < 1) {
    CloseListing(editor.listing);
    return "HUE.IDX IS DAMAGED!";
  }
  // A listing shortened by someone else while the viewer waited keeps the
  // viewer within its records.
  if (editor.CurrentRecord > editor.RecordCount) editor.CurrentRecord = editor.RecordCount;
  if (editor.CurrentRecord < 1) editor.CurrentRecord = 1;
  return nullptr;
}

void FillEntry(ListingEntry& entry, const ListingRecord& record) {
  entry.Handle = TrimBlanks(record.index.Handle);
  entry.ColorKode = TrimBlanks(record.data.ColorKode);
  entry.LastChanged = TrimBlanks(record.data.LastChanged);
  entry.ActiveValue = record.data.Active;
  if (entry.ActiveValue == 0) {
    entry.ActiveText = "Yes";
  } else if (entry.ActiveValue == -1) {
    entry.ActiveText = "No";
  } else {
    // Never written by the program: shown as the number it is.
    entry.ActiveText = std::to_string(entry.ActiveValue);
  }
}

void DrawField(Console& con, int row, std::string_view label, std::string_view value) {
  MoveTo(con, row, 20);
  PrintPieces(con, {{label, 11}, {value, 3}}, true);
}

void DrawLegendItem(Console& con, int row, int col, std::string_view keyText, std::string_view description) {
  MoveTo(con, row, col);
  PrintPieces(con, {{"(", 3}, {keyText, 11}, {") ", 3}, {"- ", 1}, {description, 9}}, true);
}

// The screen for CurrentRecord, with the record read between the record
// line and the fields.
void DrawRecordScreen(Editor& editor) {
  Console& con = editor.console;
  ClearScreen(con);
  SetColor(con, 11);
  MoveTo(con, 2, 35);
  PrintText(con, "HUE Editor");

  MoveTo(con, 3, 30);
  SetColor(con, 11);
  PrintText(con, "Viewing Record");
  SetColor(con, 3);
  PrintNumber(con, editor.CurrentRecord);
  SetColor(con, 11);
  PrintText(con, "of");
  SetColor(con, 3);
  PrintNumber(con, editor.RecordCount, true);

  const ListingRecord record = ReadRecord(editor.listing, editor.CurrentRecord);
  editor.drawn = DrawnRecord{editor.RecordCount, editor.CurrentRecord, record.index};
  FillEntry(editor.entry, record);
  const ListingEntry& entry = editor.entry;
  DrawField(con, 5, "Handle: ", entry.Handle);
  DrawField(con, 6, "Active: ", entry.ActiveText);
  DrawField(con, 7, "ColorKode: ", entry.ColorKode);
  DrawField(con, 8, "Last Changed: ", entry.LastChanged);

  MoveTo(con, 10, 20);
  ShowColorPreview(con, entry.ColorKode);

  DrawLegendItem(con, 12, 10, "[", "Back a record");
  DrawLegendItem(con, 12, 50, "]", "Forward a record");
  DrawLegendItem(con, 13, 10, "A", "Add a record");
  DrawLegendItem(con, 13, 50, "D", "Delete this record");
  DrawLegendItem(con, 14, 10, "E", "Edit this record");
  DrawLegendItem(con, 14, 50, "Q", "Quit to the main menu");
}

}  // namespace

void ShowViewer(Editor& editor) {
  for (;;) {
    editor.drawn.reset();
    const char* problem = nullptr;
    {
      // A drawing never sees half an update; the lock is gone before any key wait.
      const ListingReadLock lock(editor.listing);
      problem = OpenForDrawing(editor);
      if (problem == nullptr) DrawRecordScreen(editor);
    }
    if (problem != nullptr) {
      ShowMessageScreen(editor.console, problem);
      return;
    }
    // The listing files stay open while the viewer waits.
    const std::string typed = WaitKey(editor.console);
    const std::string key = AsciiLower(typed);
    if (key == "[") {
      editor.CurrentRecord =
          editor.CurrentRecord == 1 ? editor.RecordCount : static_cast<int16_t>(editor.CurrentRecord - 1);
    } else if (key == "]") {
      editor.CurrentRecord =
          editor.CurrentRecord == editor.RecordCount ? 1 : static_cast<int16_t>(editor.CurrentRecord + 1);
    } else if (key == "a") {
      AddCommand(editor);
    } else if (key == "d") {
      DeleteCommand(editor);
    } else if (key == "e") {
      EditScreen(editor);
    } else if (key == "q") {
      return;
    } else {
      ActOnMoreViewerKeys(editor, typed);
    }
  }
}

}  // namespace hued
