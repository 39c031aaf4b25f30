// Wipe and first entry: the main menu's "w". Both listing files go at once,
// with no question, into their backups; then the operator types the first
// record, and both files are created with it as record 1 in one update, so
// an interrupted first entry leaves the backups and no half listing. A
// directory that could not take the new files (read-only, full, gone) ends
// the program before anything is moved. This is the only way to create a
// listing: the viewer refuses to start without one.

#include <string>

#include "console/field_entry.hpp"
#include "console/key_wait.hpp"
#include "listing/directory_check.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"

namespace hued {

void WipeAndCreate(Editor& editor) {
  Console& con = editor.console;
  // Nothing is moved away before the directory has shown that it takes new
  // files: a failure now is reported with the old listing still in place.
  CheckDirectoryTakesNewListing(editor.listing);
  WipeListing(editor.listing);

  ClearScreen(con);
  SetColor(con, 28);
  MoveTo(con, 10, 35);
  PrintText(con, "HUEs WIPED!", true);
  WaitForKey(con);
  SetColor(con, 0);
  MoveTo(con, 10, 35);
  PrintText(con, "HUEs WIPED!", true);
  ClearScreen(con);

  SetColor(con, 11);
  MoveTo(con, 1, 1);
  PrintText(con, "You must now create the first HUE entry:", true);
  SetColor(con, 3);
  editor.entry.Handle = ReadField(con, "Handle> ");
  const std::string newColorKode = ReadField(con, "Color code (ex: |15|04|07|09) ");

  WriteFirstRecord(editor.listing, editor.entry.Handle, newColorKode);
}

}  // namespace hued
