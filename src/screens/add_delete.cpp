// The viewer's add and delete commands. Both ask on row 16 first and return
// to the viewer loop, which redraws from the files. Add types the new handle
// and ColorKode over the values of the record on screen and appends; delete
// shifts the later records forward. A listing always keeps one record and
// never grows past the 32767 its signed count can hold. A delete of a record
// that another copy of the program changed or moved since the drawing, and
// an add to a listing whose files went, are refused; a refused command
// writes nothing.

#include <string>

#include "console/field_entry.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"
#include "screens/form_fields.hpp"
#include "screens/viewer_steps.hpp"

namespace hued {

namespace {

constexpr const char* kListingFull = "The listing is full!";
constexpr const char* kListingChanged = "The listing was changed elsewhere!";

}  // namespace

void AddCommand(Editor& editor) {
  Console& con = editor.console;
  if (!AskYesNo(con, 16, 17, "Are you sure you want to add a record? [Y/N]")) return;
  if (editor.RecordCount >= kMaxRecordCount) {
    ShowRefusal(con, kListingFull);
    return;
  }
  CloseListing(editor.listing);
  BlankForField(con, kHandleField);
  editor.entry.Handle = ReadField(con);
  BlankForField(con, kColorKodeField);
  const std::string newColorKode = ReadField(con);
  // The files may have grown, or gone, since the viewer read the count.
  const AppendOutcome outcome = AppendRecord(editor.listing, editor.entry.Handle, newColorKode);
  if (outcome == AppendOutcome::ListingFull) ShowRefusal(con, kListingFull);
  if (outcome == AppendOutcome::ChangedElsewhere) ShowRefusal(con, kListingChanged);
}

void DeleteCommand(Editor& editor) {
  Console& con = editor.console;
  if (!AskYesNo(con, 16, 15, "Are you sure you want to delete this record? [Y/N]")) return;
  if (editor.RecordCount <= 1) {
    ShowRefusal(con, "You can't delete the last record!");
    return;
  }
  CloseListing(editor.listing);
  try {
    const int16_t newCount = DeleteRecord(editor.listing, editor.CurrentRecord, editor.drawn);
    if (newCount < editor.CurrentRecord) editor.CurrentRecord = newCount;
  } catch (const ListingChanged&) {
    ShowRefusal(con, kListingChanged);
  }
}

}  // namespace hued
