// Wipe and first entry, reached from the main menu: the old listing deleted
// without a question, the announcement, the two prompts, the new listing's
// bytes, and the viewer showing it afterwards.

#include <gtest/gtest.h>

#include <string>

#include "screen_fixture.hpp"
#include "support/named_cases.hpp"

namespace hued::test {
namespace {

using test::PrintTo;
using WipeAndCreateTest = ScreenFixture;

// The listing created with handle abc and ColorKode |15|04|07|09 today,
// written out byte by byte.
Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

ListingImage CreatedListing() {
  ListingImage image;
  image.index = Bytes{0x01, 0x00};
  image.index.resize(38, 0x00);
  for (uint8_t byte : {0x01, 0x00, 0x00, 0x00}) image.index.push_back(byte);
  const Bytes handle = Text("ABC" + std::string(32, ' '));
  image.index.insert(image.index.end(), handle.begin(), handle.end());
  image.data = Bytes{0x00, 0x00};
  const Bytes texts = Text("|15|04|07|09" + std::string(13, ' ') + "12-22-2026");
  image.data.insert(image.data.end(), texts.begin(), texts.end());
  return image;
}

TEST_F(WipeAndCreateTest, AnnouncesTheWipeWithTheOldListingAlreadyGone) {
  WriteListing(ImageOf(NumberedEntries(4)));
  TypeKeys(term, "w");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  ExpectScreen(Shown(), {{1, PanelRow1()}, {2, PanelRow2()}, {10, RowOf({{35, "HUEs WIPED!"}})}});
  ExpectRunColor(Shown(), 10, 35, 45, 28);
  // Neither listing file exists while the first record is typed; the old
  // listing waits in the backups.
  EXPECT_FALSE(Exists(kIndexFileName));
  EXPECT_FALSE(Exists(kDataFileName));
  EXPECT_EQ(FileBytes("HUE.IDX.BAK"), ImageOf(NumberedEntries(4)).index);
  EXPECT_EQ(FileBytes("HUE.DAT.BAK"), ImageOf(NumberedEntries(4)).data);
}

TEST_F(WipeAndCreateTest, AsksForTheFirstRecordOnACleanScreen) {
  TypeKeys(term, "Wx");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  ExpectScreen(Shown(), {{1, RowOf({{1, "You must now create the first HUE entry:"}})},
                         {2, RowOf({{1, "Handle> "}})}});
  ExpectRunColor(Shown(), 1, 1, 40, 11);
  ExpectRunColor(Shown(), 2, 1, 8, 3);
  EXPECT_EQ(term.cursor.at, (Position{2, 9}));

  term.keys.clear();
  TypeKeys(term, "wxabc\r|15");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_EQ(RowText(Shown(), 2), RowOf({{1, "Handle> abc"}}));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{1, "Color code (ex: |15|04|07|09) |15"}}));
  ExpectRunColor(Shown(), 3, 1, 33, 3);
}

struct WipeCase {
  const char* name;
  bool oldListing;
};

struct WipeAndCreate : ScreenFixture, ::testing::WithParamInterface<WipeCase> {};

TEST_P(WipeAndCreate, CreatesTheFirstRecordAndTheViewerShowsIt) {
  if (GetParam().oldListing) WriteListing(ImageOf(NumberedEntries(5)));
  TypeKeys(term, "wxabc\r|15|04|07|09\r");
  // Back in the main menu.
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_EQ(RowText(Shown(), 2, 36, 44), "Main Menu");
  ExpectFiles(CreatedListing());

  term.keys.clear();
  TypeKeys(term, "v");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 1 of 1 "}}));
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: ABC"}}));
  EXPECT_EQ(RowText(Shown(), 6), RowOf({{20, "Active: Yes"}}));
  EXPECT_EQ(RowText(Shown(), 7), RowOf({{20, "ColorKode: |15|04|07|09"}}));
  EXPECT_EQ(RowText(Shown(), 8), RowOf({{20, "Last Changed: 12-22-2026"}}));
  ExpectFiles(CreatedListing());
}

INSTANTIATE_TEST_SUITE_P(Listings, WipeAndCreate,
                         ::testing::Values(WipeCase{"OverAnOldListing", true},
                                           WipeCase{"FromNothing", false}),
                         ByName{});

}  // namespace
}  // namespace hued::test
