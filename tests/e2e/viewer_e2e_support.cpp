// The viewer tests' listing and waits. Records are laid out as the program
// writes them: record i at DataPos 1 + 37 * (i - 1), active, with the
// ColorKode |07 and the test date.

#include "viewer_e2e_support.hpp"

#include <cstdio>

namespace hued::e2e {

std::vector<std::string> NumberedHandles(int count) {
  std::vector<std::string> handles;
  for (int i = 1; i <= count; ++i) {
    char handle[16];
    // Pads to two digits, so record 100 would widen to USER100. Sixteen bytes hold the prefix, any
    // int and the terminator.
    std::snprintf(handle, sizeof handle, "USER%02d", i);
    handles.emplace_back(handle);
  }
  return handles;
}

ListingDir::ListingDir(const std::vector<std::string>& handles) : path(MakeScratchDirectory()) {
  std::vector<IndexSlotBytes> slots;
  std::vector<DataRecordBytes> records;
  for (size_t i = 0; i < handles.size(); ++i) {
    // Counting from 0 here, the third handle (i = 2) gets DataPos 1 + 37 * 2 = 75.
    slots.push_back({static_cast<int32_t>(1 + 37 * i), handles[i]});
    records.push_back({0, "|07", "12-22-2026"});
  }
  WriteFileBytes(path, "HUE.IDX", IndexFileBytes(static_cast<int16_t>(handles.size()), slots));
  WriteFileBytes(path, "HUE.DAT", DataFileBytes(records));
}

ListingDir::~ListingDir() {
  // Tests declare the directory before the session, so the session is destroyed first.
  RemoveDirectory(path);
}

std::unique_ptr<PtySession> StartProgram(const ListingDir& dir, bool underParent) {
  SessionOptions options;
  options.binary = HUED_BINARY;
  options.workDir = dir.path;
  options.underParent = underParent;
  return StartSession(options);
}

std::unique_ptr<PtySession> StartInViewer(const ListingDir& dir, bool underParent) {
  auto session = StartProgram(dir, underParent);
  // ASSERT_TRUE needs a function returning void; here a failed wait is recorded and the keys are
  // still sent.
  EXPECT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  SendBytes(*session, "v");
  EXPECT_TRUE(WaitForText(*session, "Viewing Record 1 of ")) << ScreenText(*session);
  return session;
}

std::string RecordLine(int record, int count) {
  // The closing blank keeps "of 2 " from matching the start of "of 25 ".
  return "Viewing Record " + std::to_string(record) + " of " + std::to_string(count) + " ";
}

bool ShowsRecord(const PtySession& session, int record, int count) {
  const std::string line = RecordLine(record, count);
  return RowText(session, 3, 30, 29 + static_cast<int>(line.size())) == line;
}

::testing::AssertionResult WaitForRecord(PtySession& session, int record, int count) {
  // Row 16 holds prompts and "Not found!", so the record line alone could match before they are
  // cleared.
  const bool shown = WaitUntil(session, [&] {
    return ShowsRecord(session, record, count) && RowText(session, 16) == std::string(80, ' ');
  });
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no " << RecordLine(record, count) << "on\n" << ScreenText(session);
}

std::string VisibleRowText(const PtySession& session, int row) {
  std::string text;
  for (int col = 1; col <= 80; ++col) {
    const ScreenCell cell = CellAt(session, row, col);
    text += cell.fg == cell.bg ? std::string(" ") : cell.text;
  }
  return text;
}

std::string RowOf(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row(80, ' ');
  // Columns count from 1. Each text replaces as many blanks as it has bytes, so the row stays 80
  // long only if the text ends by column 80.
  for (const auto& [col, text] : texts) row.replace(static_cast<size_t>(col - 1), text.size(), text);
  return row;
}

int PaletteOf(int pcColor) {
  // PC colours have blue as bit 1 and red as bit 4, the palette the reverse. PC 12 is 8 + 4: entry
  // 4 gives 1, plus 8 makes 9.
  constexpr int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int colour = pcColor & 15;
  return kPalette[colour & 7] + ((colour & 8) ? 8 : 0);
}

}  // namespace hued::e2e
