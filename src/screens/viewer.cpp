// The record viewer: one record of the listing with its preview and the
// legend of its key table. Every key ends by drawing the viewer afresh from
// the files: both files probed, the listing closed and reopened, the count
// and the record read again. Commands are steps of this one loop and return
// to it, so the stack never grows with the number of keys. Only "q", a
// missing file or a damaged count leave the loop for the main menu.

#include <string>

#include "console/key_wait.hpp"
#include "listing/listing.hpp"
#include "listing/listing_update.hpp"
#include "preview/color_preview.hpp"
#include "screens/editor.hpp"
#include "screens/form_fields.hpp"
#include "screens/help_screen.hpp"
#include "screens/screen_keys.hpp"
#include "screens/viewer_commands.hpp"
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

void DrawField(Console& con, const FormField& field, std::string_view value) {
  MoveTo(con, field.row, kLabelColumn);
  PrintPieces(con, {{field.label, 11}, {value, 3}}, true);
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
  editor.drawn = DrawnRecord{editor.CurrentRecord, record};
  FillEntry(editor.entry, record);
  const ListingEntry& entry = editor.entry;
  DrawField(con, kHandleField, entry.Handle);
  DrawField(con, kActiveField, entry.ActiveText);
  DrawField(con, kColorKodeField, entry.ColorKode);
  DrawField(con, kLastChangedField, entry.LastChanged);

  MoveTo(con, kPreviewPlace.row, kPreviewPlace.col);
  ShowColorPreview(con, entry.ColorKode);

  DrawLegend(con, ViewerKeys());
}

AfterKey BackARecord(Editor& editor, Key) {
  editor.CurrentRecord =
      editor.CurrentRecord == 1 ? editor.RecordCount : static_cast<int16_t>(editor.CurrentRecord - 1);
  return AfterKey::Stay;
}

AfterKey ForwardARecord(Editor& editor, Key) {
  editor.CurrentRecord =
      editor.CurrentRecord == editor.RecordCount ? 1 : static_cast<int16_t>(editor.CurrentRecord + 1);
  return AfterKey::Stay;
}

AfterKey Jump(Editor& editor, Key typed) {
  if (const std::optional<int16_t> to = RecordAfterMove(typed, editor.CurrentRecord, editor.RecordCount)) {
    editor.CurrentRecord = *to;
  }
  return AfterKey::Stay;
}

// The commands, each a step of the viewer's loop.
template <void (*command)(Editor&)>
AfterKey Run(Editor& editor, Key) {
  command(editor);
  return AfterKey::Stay;
}

AfterKey BackToTheMainMenu(Editor&, Key) {
  return AfterKey::Leave;
}

constexpr ScreenKey kViewerKeys[] = {
    {{CharKey('[')}, "Back a record", "back a record", {12, 10}, BackARecord},
    {{CharKey(']')}, "Forward a record", "forward a record", {12, 50}, ForwardARecord},
    {{CharKey('A')}, "Add a record", "add a record", {13, 10}, Run<AddCommand>},
    {{CharKey('D')}, "Delete this record", "delete this record", {13, 50}, Run<DeleteCommand>},
    {{CharKey('E')}, "Edit this record", "edit this record", {14, 10}, Run<EditScreen>},
    {{CharKey('Q')}, "Quit to the main menu", "back to the main menu", {14, 50}, BackToTheMainMenu},
    {{NamedKey(KeyName::Home)}, "First record", "first record", {}, Jump},
    {{NamedKey(KeyName::End)}, "Last record", "last record", {}, Jump},
    {{NamedKey(KeyName::PgUp)}, "Back 10 records", "10 records back", {}, Jump},
    {{NamedKey(KeyName::PgDn)}, "Forward 10 records", "10 records forward", {}, Jump},
    {{CharKey('G')}, "Go to a record", "go to a record number", {}, Run<GoToRecordCommand>},
    {{CharKey('/')}, "Find a handle", "find a handle", {}, Run<FindHandleCommand>},
    {{CharKey('N')}, "Find the next match", "find again", {}, Run<RepeatFindCommand>},
    {{CharKey('?'), NamedKey(KeyName::F1)}, "Show this help", "list these keys", {}, ShowHelpOf<ViewerKeys>},
    {{CtrlKey('z')}, "Suspend HUED", "suspend", {}, SuspendAtKey},
};

constexpr KeyTable kViewerTable{"Viewer",   {"Keys of the Record Viewer", 28}, 2, LegendLook::Legend, true,
                                kViewerKeys};

}  // namespace

const KeyTable& ViewerKeys() {
  return kViewerTable;
}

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
    if (ActOnKey(editor, kViewerTable, WaitForKey(editor.console)) == AfterKey::Leave) return;
  }
}

}  // namespace hued
