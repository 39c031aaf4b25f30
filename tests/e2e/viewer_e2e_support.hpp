// What the viewer's end-to-end tests share: a listing of given handles laid
// out by hand in a scratch directory, the program started on it and taken
// into the viewer, and the texts and colours the viewer screen is checked
// against.

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pty/pty_session.hpp"

namespace hued::e2e {

// Handles "USER01", "USER02", ... for a listing of `count` records.
std::vector<std::string> NumberedHandles(int count);

// A scratch directory holding a listing of these handles, removed at the end.
struct ListingDir {
  explicit ListingDir(const std::vector<std::string>& handles);
  ~ListingDir();
  ListingDir(const ListingDir&) = delete;
  ListingDir& operator=(const ListingDir&) = delete;
  std::string path;
};

std::unique_ptr<PtySession> StartProgram(const ListingDir& dir, bool underParent = false);
// Started and taken into the viewer, which shows record 1.
std::unique_ptr<PtySession> StartInViewer(const ListingDir& dir, bool underParent = false);

// "Viewing Record 3 of 25 " as the record line spells it from column 30.
std::string RecordLine(int record, int count);
bool ShowsRecord(const PtySession& session, int record, int count);
// Waits until the viewer shows that record with nothing on row 16.
::testing::AssertionResult WaitForRecord(PtySession& session, int record, int count);

// A row as the operator sees it: a cell whose colour is its background's
// (text printed in colour 0 to blank it) reads as a blank.
std::string VisibleRowText(const PtySession& session, int row);

// An 80-column row with the texts at their columns and blanks elsewhere.
std::string RowOf(const std::vector<std::pair<int, std::string>>& texts);

// The palette index xterm-256color shows for a PC colour (PC 1 is palette 4,
// bright is 8 more); blink is separate.
int PaletteOf(int pcColor);

}  // namespace hued::e2e
