// What the screen tests share: an editor on the scripted terminal over real
// listing files in a scratch directory, whole listing images built by hand
// (not by the program's own packing), and golden rows of the 80x25 screen
// written as texts placed at their columns.

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "kit/scripted_terminal.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"

namespace hued::test {

// Both files of a listing.
struct ListingImage {
  Bytes index;
  Bytes data;
};

// Record i at DataPos 1 + 37 * (i - 1), nothing behind the last one.
ListingImage ImageOf(int16_t count, const std::vector<EntryImage>& entries);
ListingImage ImageOf(const std::vector<EntryImage>& entries);
// USER1 .. USERn, each with a ColorKode and date of its own.
std::vector<EntryImage> NumberedEntries(int n);

// 12-22-2026, the date of the scripted terminal's clock.
inline constexpr const char* kToday = kListingTestDate;

// A row of 80 glyphs: blanks with each text (UTF-8, code page 437 glyphs)
// placed from its column.
struct Placed {
  int col;
  std::string text;
};
std::string RowOf(std::initializer_list<Placed> pieces);
// The clock and date panels at 1:45 PM on 12-22-2026 with the given texts
// placed between them.
std::string PanelRow1(std::initializer_list<Placed> pieces = {});
std::string PanelRow2(std::initializer_list<Placed> pieces = {});

// Rows 1-25 compared one by one; rows not given must be blank.
void ExpectScreen(const CellGrid& grid, const std::vector<std::pair<int, std::string>>& rows);
// Every cell from `from` to `to` of a row in foreground `fg` (16 added for
// blinking) on black.
void ExpectRunColor(const CellGrid& grid, int row, int from, int to, int fg);

struct ScreenFixture : ::testing::Test {
  ScratchDir dir;
  ScriptedTerminal term;
  Console con = MakeConsole(term);
  Listing listing = ScratchListing(dir, MakeClock(term));
  Editor editor{con, listing};

  void TearDown() override { CloseListing(listing); }

  void WriteListing(const ListingImage& image);
  void WriteFile(const std::string& name, const Bytes& bytes) { WriteFileBytes(dir.PathOf(name), bytes); }
  void RemoveFile(const std::string& name);
  bool Exists(const std::string& name) const { return FileExists(dir.PathOf(name)); }
  Bytes FileBytes(const std::string& name) const { return ReadFileBytes(dir.PathOf(name)); }
  // Both files compared with `image` byte for byte.
  void ExpectFiles(const ListingImage& image) const;

  // Runs `screens` until they return (false) or a wait finds the script used
  // up (true); the terminal then shows what the program is waiting on.
  bool RunUntilScriptEnds(const std::function<void()>& screens);
  const CellGrid& Shown() const { return term.shown; }
};

}  // namespace hued::test
