// The viewer's add and delete commands: the questions and their answers, the
// fields typed over the record on screen, the records moved in both files,
// where the viewer lands, and the two refusals that change nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/pc_keys.hpp"
#include "screen_fixture.hpp"
#include "support/named_cases.hpp"

namespace hued::test {
namespace {

// Runs the viewer on scripted keys: each test writes a listing, queues keys, lets ShowViewer run
// until they are used up, then compares the screen and, in most cases, the files with what is
// expected. An add goes through the question, one answer key, a check for room, the Handle, the
// ColorKode and another check before anything is stored; a delete goes from the answer straight to
// the refusal or the shift. A script that stops halfway leaves that stage on screen, which is how
// questions, half-typed fields and refusals are examined.
constexpr const char* kAddQuestion = "Are you sure you want to add a record? [Y/N]";
constexpr const char* kDeleteQuestion = "Are you sure you want to delete this record? [Y/N]";

using test::PrintTo;
using AddDeleteTest = ScreenFixture;

struct QuestionCase {
  const char* name;
  const char* key;
  int col;
  const char* question;
};

struct Question : ScreenFixture, ::testing::WithParamInterface<QuestionCase> {};

TEST_P(Question, AsksOnRow16InLightRed) {
  const QuestionCase& c = GetParam();
  WriteListing(ImageOf(NumberedEntries(2)));
  // No answer is queued, so the run ends with the question still waiting on screen.
  TypeKeys(term, c.key);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // Last column the question covers: the add question has 44 characters, so from column 17 it ends
  // at 17 + 44 - 1 = 60.
  const int last = c.col + static_cast<int>(std::string(c.question).size()) - 1;
  EXPECT_EQ(RowText(Shown(), 16), RowOf({{c.col, c.question}}));
  ExpectRunColor(Shown(), 16, c.col, last, 12);
  // The viewer is still on screen behind the question.
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: USER1"}}));
}

INSTANTIATE_TEST_SUITE_P(Commands, Question,
                         ::testing::Values(QuestionCase{"Add", "a", 17, kAddQuestion},
                                           QuestionCase{"Delete", "d", 15, kDeleteQuestion}),
                         ByName{});

struct AnswerCase {
  const char* name;
  // A string and not a char, because an extended key such as F1 is passed in the same field.
  std::string answer;
  bool goesAhead;
};

struct DeleteAnswer : ScreenFixture, ::testing::WithParamInterface<AnswerCase> {};

// Among the keys tried only n and N stop the delete. Enter, Esc and F1 go ahead like y, so a key
// pressed by mistake deletes the record.
TEST_P(DeleteAnswer, OnlyNMeansNo) {
  const AnswerCase& c = GetParam();
  const std::vector<EntryImage> records = NumberedEntries(5);
  WriteListing(ImageOf(records));
  TypeKeys(term, "d");
  TypeKey(term, c.answer);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  const std::string count = c.goesAhead ? "4" : "5";
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 1 of " + count + " "}}));
  EXPECT_EQ(RowText(Shown(), 16), RowOf({}));
  // Only the refused delete is compared with the files here; what a delete leaves in them is
  // checked by DeleteShift.
  if (!c.goesAhead) ExpectFiles(ImageOf(records));
}

INSTANTIATE_TEST_SUITE_P(Keys, DeleteAnswer,
                         ::testing::Values(AnswerCase{"LowerN", "n", false}, AnswerCase{"UpperN", "N", false},
                                           AnswerCase{"LowerY", "y", true}, AnswerCase{"UpperY", "Y", true},
                                           AnswerCase{"Enter", std::string(1, 13), true},
                                           AnswerCase{"Esc", std::string(1, 27), true},
                                           AnswerCase{"OtherLetter", "x", true},
                                           AnswerCase{"F1", key::Extended(key::kF1), true}),
                         ByName{});

// The first run stops inside the Handle and the second inside the ColorKode, so both fields are
// seen while they are being typed.
TEST_F(AddDeleteTest, AddingTypesOverTheRecordInGreyAfterBlankingTheQuestion) {
  WriteListing(ImageOf(NumberedEntries(3)));
  TypeKeys(term, "]ay");
  TypeKeys(term, "bob");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));

  const CellGrid& grid = Shown();
  // The question printed again in black: its cells hold its text, unseen.
  EXPECT_EQ(RowText(grid, 16), RowOf({{17, kAddQuestion}}));
  // Colour 0 on the question's own cells, 17 to 60, is what hides it; the characters are still in
  // the grid, so a check of the text alone would not notice.
  ExpectRunColor(grid, 16, 17, 60, 0);
  EXPECT_EQ(RowText(grid, 5), RowOf({{20, "Handle: bob"}}));
  // The Handle field starts after the 8 characters of "Handle: ", at 20 + 8 = 28, and its 35 cells
  // end at 62. All of them are grey, not just the three typed on, and the cursor stands behind
  // "bob" at 31.
  ExpectRunColor(grid, 5, 28, 62, 7);
  EXPECT_EQ(term.cursor.at, (Position{5, 31}));
  EXPECT_NE(term.cursor.shape, CursorShape::Hidden);
  // The rest of the record on screen stays as it was.
  EXPECT_EQ(RowText(grid, 6), RowOf({{20, "Active: Yes"}}));
  EXPECT_EQ(RowText(grid, 7), RowOf({{20, "ColorKode: |02|07"}}));
  EXPECT_EQ(RowText(grid, 8), RowOf({{20, "Last Changed: 01-02-2025"}}));
  EXPECT_EQ(RowText(grid, 10), RowOf({{20, "This is what this users ColorKode would look like"}}));

  // After Enter the ColorKode's cells are blanked in grey and typed over.
  term.input.clear();
  TypeKeys(term, "]aybob\r|1");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: bob"}}));
  EXPECT_EQ(RowText(Shown(), 7), RowOf({{20, "ColorKode: |1"}}));
  // The 25 cells after "ColorKode: " run from 31 to 55. The blanking matters because "|1" is
  // shorter than the code it replaces, whose tail would otherwise stay visible.
  ExpectRunColor(Shown(), 7, 31, 55, 7);
  EXPECT_EQ(term.cursor.at, (Position{7, 33}));
  // Nothing reaches the files while the fields are being typed: the Handle has been entered here,
  // yet both files are still as written.
  ExpectFiles(ImageOf(NumberedEntries(3)));
}

TEST_F(AddDeleteTest, AddWhileOnRecord2Of3StoresRecord4AndStaysOnRecord2) {
  std::vector<EntryImage> records = NumberedEntries(3);
  WriteListing(ImageOf(records));
  TypeKeys(term, "]ay");
  // Blanks at both ends and small letters are typed on purpose: the Handle is stored trimmed and
  // in capitals, as "BOB".
  TypeKeys(term, "  bob  \r");
  TypeKeys(term, "|12|01\r");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));

  // Adding does not move the viewer to the new record; only the count in the heading changes, from
  // 3 to 4.
  EXPECT_EQ(editor.CurrentRecord, 2);
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 2 of 4 "}}));
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: USER2"}}));
  // The operator types just two fields. Active is filled in as 0, which the viewer shows as "Yes",
  // and LastChanged as today's date.
  records.push_back({"BOB", "|12|01", 0, kToday});
  ExpectFiles(ImageOf(records));

  // The new record as the viewer shows it, on a fresh entry at record 2.
  TypeKeys(term, "]]");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 4 of 4 "}}));
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: BOB"}}));
  EXPECT_EQ(RowText(Shown(), 6), RowOf({{20, "Active: Yes"}}));
  EXPECT_EQ(RowText(Shown(), 7), RowOf({{20, "ColorKode: |12|01"}}));
  EXPECT_EQ(RowText(Shown(), 8), RowOf({{20, "Last Changed: 12-22-2026"}}));
}

// The full listing holds 32767 records, the largest number an int16_t can hold, so one more would
// not fit the count.
TEST_F(AddDeleteTest, AddingToAFullListingIsRefusedBeforeAnyFieldIsTyped) {
  std::vector<EntryImage> records(kMaxRecordCount, EntryImage{"SAME", "|07", 0, "01-01-2025"});
  const ListingImage full = ImageOf(records);
  WriteListing(full);
  TypeKeys(term, "ay");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // Over the question, which stays in its cells in black.
  EXPECT_EQ(RowText(Shown(), 16), RowOf({{17, kAddQuestion}, {23, "The listing is full!"}}));
  ExpectRunColor(Shown(), 16, 17, 22, 0);
  ExpectRunColor(Shown(), 16, 23, 42, 28);
  ExpectRunColor(Shown(), 16, 43, 60, 0);
  EXPECT_EQ(term.cursor.shape, CursorShape::Hidden);
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: SAME"}}));

  // After a key the viewer is drawn again, the count unchanged.
  term.input.clear();
  // The x only dismisses the message.
  TypeKeys(term, "ayx");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 1 of 32767 "}}));
  EXPECT_EQ(RowText(Shown(), 16), RowOf({}));
  ExpectFiles(full);
}

TEST_F(AddDeleteTest, AListingThatFillsUpWhileFieldsAreTypedIsRefusedToo) {
  // One record short of full, so the check before the fields lets the add through and only the
  // check at storing time can refuse it.
  std::vector<EntryImage> records(kMaxRecordCount - 1, EntryImage{"SAME", "|07", 0, "01-01-2025"});
  WriteListing(ImageOf(records));
  TypeKeys(term, "ay");
  TypeKeys(term, "late\r|09\r");
  // Another program takes the last place while the operator types.
  records.push_back({"OTHER", "|01", 0, "01-01-2025"});
  const ListingImage filledMeanwhile = ImageOf(records);
  int enters = 0;
  // The fixture's reader is copied before it is replaced, so the wrapper can pass each call on to
  // it without calling itself.
  auto innerRead = con.device.readInput;
  con.device.readInput = [&](int timeoutMs) {
    InputEvent input = innerRead(timeoutMs);
    // The files are swapped on the first Enter, which ends the Handle, so the listing becomes full
    // while the ColorKode is still to be typed.
    if (IsKey(input, NamedKey(KeyName::Enter)) && ++enters == 1) WriteListing(filledMeanwhile);
    return input;
  };
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // Two Enters prove that both fields were completed, so the refusal came after the typing and not
  // before it.
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(RowText(Shown(), 16, 23, 42), "The listing is full!");
  ExpectRunColor(Shown(), 16, 23, 42, 28);
  // The other program's record is still in the last place and the typed one was written nowhere.
  ExpectFiles(filledMeanwhile);
}

struct DeleteCase {
  const char* name;
  int count;
  int16_t on;
  // The viewer stays on the same number, which now shows the next record; deleting the last one
  // steps back, from 5 to 4.
  int shownAfter;
  std::vector<int> kept;  // former record numbers, in their new order
};

struct DeleteShift : ScreenFixture, ::testing::WithParamInterface<DeleteCase> {};

// The expected files are built by hand from kept, because a delete leaves old bytes behind that a
// freshly written listing would not have.
TEST_P(DeleteShift, ShiftsTheLaterRecordsForward) {
  const DeleteCase& c = GetParam();
  const std::vector<EntryImage> before = NumberedEntries(c.count);
  WriteListing(ImageOf(before));
  editor.CurrentRecord = c.on;
  TypeKeys(term, "dy");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));

  const int newCount = c.count - 1;
  EXPECT_EQ(editor.CurrentRecord, c.shownAfter);
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record " + std::to_string(c.shownAfter) + " of " +
                                                 std::to_string(newCount) + " "}}));
  // Both steps turn a number counted from 1 into an index. For Record3Of5, shownAfter is 3,
  // kept[2] is 4 and before[3] is the former record 4, which has moved up into place 3.
  const EntryImage& shown = before[static_cast<size_t>(c.kept[static_cast<size_t>(c.shownAfter - 1)] - 1)];
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: " + shown.handle}}));

  // Every slot keeps its DataPos; the former last slot is left behind the
  // new count with a handle of NUL bytes, and neither file shrinks. The
  // last data block stays where it was.
  std::vector<SlotImage> slots;
  std::vector<DataImage> records;
  for (int slot = 1; slot <= newCount; ++slot) {
    const EntryImage& moved = before[static_cast<size_t>(c.kept[static_cast<size_t>(slot - 1)] - 1)];
    // DataPos counts from 1 and a data record takes 37 bytes, so slots 1 to 5 point at 1, 38, 75,
    // 112 and 149. The handles move between slots while these positions stay put.
    slots.push_back({1 + 37 * (slot - 1), moved.handle});
    records.push_back({moved.active, moved.colorKode, moved.lastChanged});
  }
  slots.push_back({1 + 37 * newCount, std::string(35, '\0')});
  // The data blocks are copied forward and the last is not cleared, so after Record3Of5 the data
  // file holds the former records 1, 2, 4, 5 and 5 again.
  records.push_back({before.back().active, before.back().colorKode, before.back().lastChanged});
  const ListingImage expected{IndexImage(static_cast<int16_t>(newCount), slots), DataFileImage(records)};
  ExpectFiles(expected);
}

// The cases take a record from the middle, the end and the front, and then from a listing of two,
// the smallest that may still lose one.
INSTANTIATE_TEST_SUITE_P(Records, DeleteShift,
                         ::testing::Values(DeleteCase{"Record3Of5", 5, 3, 3, {1, 2, 4, 5}},
                                           DeleteCase{"Record5Of5", 5, 5, 4, {1, 2, 3, 4}},
                                           DeleteCase{"Record1Of5", 5, 1, 1, {2, 3, 4, 5}},
                                           DeleteCase{"Record1Of2", 2, 1, 1, {2}}),
                         ByName{});

TEST_F(AddDeleteTest, TheOnlyRecordCannotBeDeleted) {
  const ListingImage only = ImageOf({{"ALONE", "|14", 0, "05-05-2025"}});
  WriteListing(only);
  TypeKeys(term, "dy");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // The refusal comes only after the question was asked and answered. Its 33 characters cover
  // columns 23 to 55 of a question that runs from 15 to 64.
  EXPECT_EQ(RowText(Shown(), 16), RowOf({{15, kDeleteQuestion}, {23, "You can't delete the last record!"}}));
  ExpectRunColor(Shown(), 16, 15, 22, 0);
  ExpectRunColor(Shown(), 16, 23, 55, 28);
  ExpectRunColor(Shown(), 16, 56, 64, 0);

  term.input.clear();
  // The second y dismisses the message and is not taken as another answer; the viewer is drawn
  // again with the record still there.
  TypeKeys(term, "dyy");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 1 of 1 "}}));
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: ALONE"}}));
  EXPECT_EQ(RowText(Shown(), 16), RowOf({}));
  ExpectFiles(only);
}

}  // namespace
}  // namespace hued::test
