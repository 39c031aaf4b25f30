// The edit screen: the form drawn over the viewer, the retyped values and
// their colours, the fresh preview, the active toggle, and the save that
// rewrites the record in place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.hpp"
#include "support/named_cases.hpp"
#include "support/screen_picture.hpp"

namespace hued::test {
namespace {

using test::PrintTo;
using EditScreenTest = ScreenFixture;

// Active is stored as a number: ALICE's 0 reads as Yes and BOB's -1 as No, so the two records
// cover both states.
const std::vector<EntryImage> kTwo{
    {"ALICE", "|15|04|07|09", 0, "12-20-2026"},
    {"BOB", "|12", -1, "11-02-2025"},
};

// The form over record 1 of kTwo: the key letters in front of the labels,
// and the values redrawn over their blanked cells in 9, the colour the
// legend leaves.
constexpr std::string_view kAliceForm = R"(
│ 1:45 PM │                                                       │ 12-22-2026 │
3bbbbbbbb33                                                       33bbbbbbbbbb33
└─────────┘                       HUE Editor                      └────────────┘
33333333333                       bbbbbbbbbb                      33333333333333
                             Viewing Record 1 of 2
                             bbbbbbbbbbbbbb333bb333


               (H) Handle: ALICE
               3b33bbbbbbbb99999999999999999999999999999999999
               (A) Active: Yes
               3b33bbbbbbbb999
               (C) ColorKode: |15|04|07|09
               3b33bbbbbbbbbbb9999999999999999999999999
               (L) Last Changed: 12-20-2026
               3b33bbbbbbbbbbbbbb9999999999
               (Q) - Save your changes
               3b331199999999999999999
                   This is what this users ColorKode would look like
                   f4799f4479f4479f4479f47 9f479f4799f479ff479ff479f


         ([) - Back a record                     (]) - Forward a record
         3b33119999999999999                     3b33119999999999999999
         (A) - Add a record                      (D) - Delete this record
         3b3311999999999999                      3b3311999999999999999999
         (E) - Edit this record                  (Q) - Quit to the main menu
         3b33119999999999999999                  3b3311999999999999999999999
)";

TEST_F(EditScreenTest, DrawsTheFormOverTheViewer) {
  WriteListing(ImageOf(kTwo));
  TypeKeys(term, "e");
  // With only "e" typed, the keys run out while the form waits for the next one, so the checks
  // below see the form itself and not the viewer after it.
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // Each text line of the picture is paired with a line of hex colour digits. Under the preview,
  // f479 is 15, 4, 7, 9, the codes of |15|04|07|09 in turn.
  EXPECT_TRUE(ShowsPicture(Shown(), kWholeScreen, kAliceForm));
  // The listing is closed while the form waits.
  EXPECT_FALSE(listing.index.has_value());
  EXPECT_FALSE(listing.data.has_value());
}

TEST_F(EditScreenTest, RetypedTextAppearsInCyanAndTheNextRoundInLightBlue) {
  WriteListing(ImageOf(kTwo));
  TypeKeys(term, "ehcarol");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // Before Enter the text stands as typed, in lower case. The value starts at column 28, after the
  // 12 characters of "(H) Handle: " from column 16, and its field runs 35 cells to column 62.
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{16, "(H) Handle: carol"}}));
  ExpectRunColor(Shown(), 5, 28, 62, 3);

  term.input.clear();
  TypeKeys(term, "ehcarol\r");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // Enter ends the entry: the handle turns to upper case and the whole field goes from 3 to 9.
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{16, "(H) Handle: CAROL"}}));
  ExpectRunColor(Shown(), 5, 28, 62, 9);
  // Without Q on the form nothing is saved, so the retyped handle exists only on screen and in
  // memory.
  ExpectFiles(ImageOf(kTwo));
}

TEST_F(EditScreenTest, ANewColorKodeIsPreviewedAtOnceBeforeSaving) {
  WriteListing(ImageOf(kTwo));
  TypeKeys(term, "ec|14|01\r");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 7), RowOf({{16, "(C) ColorKode: |14|01"}}));
  EXPECT_EQ(RowText(Shown(), 10), RowOf({{20, "This is what this users ColorKode would look like"}}));
  // The codes 14 and 1 take turns over the letters. The blank repeats the 1 of the "s" before it
  // and uses up no turn, so the next "i" gets 14 again.
  const int colors[] = {14, 1, 14, 1, 1, 14, 1};  // T h i s, blank, i s
  for (int i = 0; i < 7; ++i) ExpectRunColor(Shown(), 10, 20 + i, 20 + i, colors[i]);
  ExpectFiles(ImageOf(kTwo));
}

TEST_F(EditScreenTest, EveryFieldEditedAndSaved) {
  WriteListing(ImageOf(kTwo));
  TypeKeys(term, "E");
  TypeKeys(term, "Hcarol\r");
  // A flips the flag at once and needs no Enter, unlike the three text fields.
  TypeKeys(term, "A");
  TypeKeys(term, "C|14|01\r");
  TypeKeys(term, "L01-02-2027\r");
  // On the form Q saves and goes back to the viewer; the viewer's own Q would leave for the main
  // menu.
  TypeKeys(term, "Q");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));

  ExpectScreen(Shown(),
               {
                   {1, PanelRow1()},
                   {2, PanelRow2({{35, "HUE Editor"}})},
                   {3, RowOf({{30, "Viewing Record 1 of 2 "}})},
                   {5, RowOf({{20, "Handle: CAROL"}})},
                   {6, RowOf({{20, "Active: No"}})},
                   {7, RowOf({{20, "ColorKode: |14|01"}})},
                   {8, RowOf({{20, "Last Changed: 01-02-2027"}})},
                   {10, RowOf({{20, "This is what this users ColorKode would look like"}})},
                   {12, RowOf({{10, "([) - Back a record"}, {50, "(]) - Forward a record"}})},
                   {13, RowOf({{10, "(A) - Add a record"}, {50, "(D) - Delete this record"}})},
                   {14, RowOf({{10, "(E) - Edit this record"}, {50, "(Q) - Quit to the main menu"}})},
               });
  ExpectFiles(ImageOf({{"CAROL", "|14|01", -1, "01-02-2027"}, kTwo[1]}));
}

// One save from the form over record 2: keys is typed after the "e" that opens it, stored is the
// Active number in the file beforehand, and saved is the whole record expected afterwards.
struct SaveCase {
  const char* name;
  const char* keys;
  int16_t stored;
  EntryImage saved;
};

struct EditSave : ScreenFixture, ::testing::WithParamInterface<SaveCase> {};

TEST_P(EditSave, SavingRewritesOnlyWhatWasRetyped) {
  const SaveCase& c = GetParam();
  std::vector<EntryImage> before = kTwo;
  // Replaces BOB's Active, so that a case can start from a number such as 5 that the form's own
  // toggle does not write.
  before[1].active = c.stored;
  WriteListing(ImageOf(before));
  editor.CurrentRecord = 2;
  TypeKeys(term, "e");
  TypeKeys(term, c.keys);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 2 of 2 "}}));
  // Row 9 held the form's "(Q) - Save your changes"; blank, it shows that the form was cleared
  // away.
  EXPECT_EQ(RowText(Shown(), 9), RowOf({}));
  ExpectFiles(ImageOf({kTwo[0], c.saved}));
}

// A toggle turns -1 or 5 into 0, and 0 into -1, so two presses on 5 end at -1 and do not bring the
// 5 back. The nine codes typed make 27 characters; the cut to 25 keeps eight codes and a lone bar.
// The date stays 11-02-2025 unless retyped: saving does not stamp today's.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditSave,
    ::testing::Values(SaveCase{"ActiveTwice", "aaq", -1, {"BOB", "|12", -1, "11-02-2025"}},
                      SaveCase{"OtherKeysDoNothing", "x1[q", -1, {"BOB", "|12", -1, "11-02-2025"}},
                      SaveCase{"HandleOfAnInactiveRecord", "hzed\rq", -1, {"ZED", "|12", -1, "11-02-2025"}},
                      SaveCase{"ActiveOnce", "aq", -1, {"BOB", "|12", 0, "11-02-2025"}},
                      SaveCase{"Active5BecomesYes", "aq", 5, {"BOB", "|12", 0, "11-02-2025"}},
                      SaveCase{"Active5TwiceBecomesNo", "aaq", 5, {"BOB", "|12", -1, "11-02-2025"}},
                      SaveCase{"DateCutTo10", "l01-02-2027xyz\rq", -1, {"BOB", "|12", -1, "01-02-2027"}},
                      SaveCase{"ColorKodeCutTo25",
                               "c|01|02|03|04|05|06|07|08|09\rq",
                               -1,
                               {"BOB", "|01|02|03|04|05|06|07|08|", -1, "11-02-2025"}}),
    ByName{});

TEST_F(EditScreenTest, TheActiveFlagFlipsOnTheForm) {
  WriteListing(ImageOf(kTwo));
  TypeKeys(term, "ea");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 6), RowOf({{16, "(A) Active: No"}}));
  // The run covers the three cells of "Yes", so the cell left over after "No" must be blanked in 9
  // as well.
  ExpectRunColor(Shown(), 6, 28, 30, 9);
  // The flip is already in the editor's entry, while the files keep the old 0 until a save.
  EXPECT_EQ(editor.entry.ActiveValue, -1);
  ExpectFiles(ImageOf(kTwo));
}

TEST_F(EditScreenTest, AWideStoredActiveNumberLeavesNoDigitsWhenTurnedToYes) {
  // The lowest int16_t takes six characters, twice the width of "Yes". The check of row 6 compares
  // the whole row, so any digit left past column 30 would fail it.
  WriteListing(ImageOf({{"CAROL", "|09", -32768, "01-01-2026"}}));
  TypeKeys(term, "ea");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 6), RowOf({{16, "(A) Active: Yes"}}));
  EXPECT_EQ(editor.entry.ActiveValue, 0);
}

}  // namespace
}  // namespace hued::test
