// The screen tests' shared fixture, listing images and golden rows.

#include "screen_fixture.hpp"

#include <filesystem>

#include "base/cp437.hpp"
#include "console/program_exit.hpp"

namespace hued::test {

// The count is passed apart from the entries, so an index can claim more or fewer records than it
// has slots. Slot and record i both come from entry i, and the slot numbers step by 37: 1, 38, 75.
ListingImage ImageOf(int16_t count, const std::vector<EntryImage>& entries) {
  std::vector<SlotImage> slots;
  std::vector<DataImage> records;
  for (size_t i = 0; i < entries.size(); ++i) {
    slots.push_back(SlotImage{static_cast<int32_t>(1 + 37 * i), entries[i].handle});
    records.push_back(DataImage{entries[i].active, entries[i].colorKode, entries[i].lastChanged});
  }
  return ListingImage{IndexImage(count, slots), DataFileImage(records)};
}

ListingImage ImageOf(const std::vector<EntryImage>& entries) {
  return ImageOf(static_cast<int16_t>(entries.size()), entries);
}

std::vector<EntryImage> NumberedEntries(int n) {
  std::vector<EntryImage> entries;
  for (int i = 1; i <= n; ++i) {
    // Two digits, wrapping at 100: 7 gives "07", 107 gives "07" again. Past 99 entries only the
    // handle stays unique.
    const std::string two = (i % 100 < 10 ? "0" : "") + std::to_string(i % 100);
    entries.push_back({"USER" + std::to_string(i), "|" + two + "|07", 0, "01-" + two + "-2025"});
  }
  return entries;
}

namespace {

// Pieces are laid in as CP437 because there one byte is one column; a UTF-8 frame glyph takes
// several bytes and would shift what follows. Columns count from 1, and a later piece overwrites
// an earlier one.
std::string RowFrom(const std::vector<Placed>& pieces) {
  std::string bytes(kScreenCols, ' ');
  for (const Placed& piece : pieces) {
    const std::string glyphs = Utf8ToCp437(piece.text);
    bytes.replace(static_cast<size_t>(piece.col - 1), glyphs.size(), glyphs);
  }
  // A piece running over the right edge lengthens the string, so the excess is cut off here.
  bytes.resize(kScreenCols);
  return Cp437ToUtf8(bytes);
}

std::string WithPanels(std::vector<Placed> panels, std::initializer_list<Placed> pieces) {
  panels.insert(panels.end(), pieces.begin(), pieces.end());
  return RowFrom(panels);
}

}  // namespace

std::string RowOf(std::initializer_list<Placed> pieces) {
  return RowFrom(pieces);
}

std::string PanelRow1(std::initializer_list<Placed> pieces) {
  return WithPanels({{1, "│ 1:45 PM │"}, {67, "│ 12-22-2026 │"}}, pieces);
}

std::string PanelRow2(std::initializer_list<Placed> pieces) {
  return WithPanels({{1, "└─────────┘"}, {67, "└────────────┘"}}, pieces);
}

// A row not listed must be blank, so stray output anywhere fails. If a number is listed twice, the
// last text counts.
void ExpectScreen(const CellGrid& grid, const std::vector<std::pair<int, std::string>>& rows) {
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string expected = RowOf({});
    for (const auto& [number, text] : rows) {
      if (number == row) expected = text;
    }
    EXPECT_EQ(RowText(grid, row), expected) << "row " << row;
  }
}

// Both end columns are included, and the background must be 0.
void ExpectRunColor(const CellGrid& grid, int row, int from, int to, int fg) {
  for (int col = from; col <= to; ++col) {
    EXPECT_EQ(ForegroundAt(grid, row, col), fg) << "row " << row << ", column " << col;
    EXPECT_EQ(BackgroundAt(grid, row, col), 0) << "row " << row << ", column " << col;
  }
}

void ScreenFixture::WriteListing(const ListingImage& image) {
  WriteFile(kIndexFileName, image.index);
  WriteFile(kDataFileName, image.data);
}

// Removing a file that does not exist is no error.
void ScreenFixture::RemoveFile(const std::string& name) {
  std::filesystem::remove(dir.PathOf(name));
}

void ScreenFixture::ExpectFiles(const ListingImage& image) const {
  EXPECT_EQ(FileBytes(kIndexFileName), image.index) << "HUE.IDX";
  EXPECT_EQ(FileBytes(kDataFileName), image.data) << "HUE.DAT";
}

// True means the screens were still reading keys when the script ran out, false that they returned
// by themselves.
bool ScreenFixture::RunUntilScriptEnds(const std::function<void()>& screens) {
  try {
    screens();
  } catch (const ProgramExit& exit) {
    if (exit.status == kScriptEnded) return true;
    // Any other exit status goes on to the caller, so it cannot pass for the script's end.
    throw;
  }
  return false;
}

}  // namespace hued::test
