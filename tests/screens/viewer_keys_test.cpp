// The viewer's further keys in-process: where Home, End, PgUp and PgDn lead,
// which typed texts are record numbers, and which key waits hand Ctrl+Z to
// the device's suspend (the main menu, the viewer, the edit screen) and
// which keep its old meaning (field entry types it, a question takes it as
// "yes"), and the Go to and Find prompts closed by Esc or Ctrl+C.

#include <gtest/gtest.h>

#include <string>

#include "kit/pc_keys.hpp"
#include "screen_fixture.hpp"
#include "screens/viewer_commands.hpp"
#include "support/named_cases.hpp"

namespace hued::test {
namespace {

using test::PrintTo;

struct MoveCase {
  KeyName key;
  int16_t current;
  int16_t count;
  int16_t expected;
};

class RecordAfterMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(RecordAfterMoves, StopAtTheEnds) {
  const MoveCase& c = GetParam();
  EXPECT_EQ(RecordAfterMove(NamedKey(c.key), c.current, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordAfterMoves,
    ::testing::Values(MoveCase{KeyName::Home, 17, 25, 1}, MoveCase{KeyName::End, 3, 25, 25},
                      MoveCase{KeyName::End, 1, 1, 1}, MoveCase{KeyName::PgDn, 1, 25, 11},
                      MoveCase{KeyName::PgDn, 15, 25, 25}, MoveCase{KeyName::PgDn, 25, 25, 25},
                      MoveCase{KeyName::PgUp, 25, 25, 15}, MoveCase{KeyName::PgUp, 10, 25, 1},
                      MoveCase{KeyName::PgUp, 11, 25, 1}, MoveCase{KeyName::PgDn, 32760, 32767, 32767},
                      MoveCase{KeyName::PgUp, 1, 1, 1}));

struct OtherKeyCase {
  const char* name;
  std::string key;
};

class OtherKeys : public ::testing::TestWithParam<OtherKeyCase> {};

TEST_P(OtherKeys, AreNoMoves) {
  EXPECT_FALSE(RecordAfterMove(KeyOfText(GetParam().key).value(), 3, 25).has_value());
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherKeys,
                         ::testing::Values(OtherKeyCase{"forward", "]"}, OtherKeyCase{"letter g", "g"},
                                           OtherKeyCase{"up", key::Extended(key::kUp)},
                                           OtherKeyCase{"F1", key::Extended(key::kF1)},
                                           OtherKeyCase{"zero byte then g", std::string{'\0', 'g'}}),
                         ByName{});

struct NumberCase {
  const char* text;
  std::optional<int32_t> number;
};

class RecordNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(RecordNumbers, OnlyDigitsWithAnOptionalMinusAreNumbers) {
  EXPECT_EQ(RecordNumberOf(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Texts, RecordNumbers,
                         ::testing::Values(NumberCase{"7", 7}, NumberCase{"007", 7},
                                           NumberCase{"32767", 32767}, NumberCase{"0", 0},
                                           NumberCase{"-4", -4}, NumberCase{"", std::nullopt},
                                           NumberCase{"abc", std::nullopt}, NumberCase{"3x", std::nullopt},
                                           NumberCase{"1.5", std::nullopt}, NumberCase{"+2", std::nullopt},
                                           NumberCase{" 5", std::nullopt},
                                           NumberCase{"99999999999999", std::nullopt}));

using SuspendKeys = ScreenFixture;

const std::string kCtrlZ(1, key::kCtrlZ);

TEST_F(SuspendKeys, MainMenuSuspendsAndDrawsTheMenuAgain) {
  TypeKey(term, kCtrlZ);
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_EQ(term.suspends, 1);
  EXPECT_EQ(RowText(Shown(), 23, 32, 48), "(Q) - Quit to DOS");
}

TEST_F(SuspendKeys, ViewerSuspendsAndShowsTheSameRecord) {
  WriteListing(ImageOf(NumberedEntries(3)));
  editor.CurrentRecord = 2;
  TypeKey(term, kCtrlZ);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(term.suspends, 1);
  EXPECT_EQ(editor.CurrentRecord, 2);
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 2 of 3 "}}));
}

TEST_F(SuspendKeys, EditScreenSuspendsAndKeepsTheEntry) {
  WriteListing(ImageOf(NumberedEntries(3)));
  TypeKeys(term, "e");
  TypeKey(term, kCtrlZ);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(term.suspends, 1);
  EXPECT_EQ(RowText(Shown(), 9, 16, 40), "(Q) - Save your changes  ");
  ExpectFiles(ImageOf(NumberedEntries(3)));
}

TEST_F(SuspendKeys, FieldEntryTypesCtrlZ) {
  WriteListing(ImageOf(NumberedEntries(3)));
  TypeKeys(term, "eh");
  TypeKey(term, kCtrlZ);
  TypeKeys(term, "\rq");
  EXPECT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(term.suspends, 0);
  EXPECT_EQ(editor.entry.Handle, kCtrlZ);
}

TEST_F(SuspendKeys, AQuestionTakesCtrlZAsYes) {
  WriteListing(ImageOf(NumberedEntries(3)));
  TypeKeys(term, "d");
  TypeKey(term, kCtrlZ);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(term.suspends, 0);
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 1 of 2 "}}));
}

using FindPrompt = ScreenFixture;

// While "Not found!" waits for its key, the prompt is blanked in colour 0
// as a question is, and what was typed behind it, even past the end of
// row 16, is gone.
TEST_F(FindPrompt, NotFoundStandsAloneWhereThePromptWas) {
  WriteListing(ImageOf(NumberedEntries(3)));
  const std::string typed(70, 'z');
  TypeKeys(term, "/" + typed + "\r");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 16), RowOf({{17, "Not found!e: "}}));
  ExpectRunColor(Shown(), 16, 17, 26, 28);
  ExpectRunColor(Shown(), 16, 27, 29, 0);
  EXPECT_EQ(RowText(Shown(), 17), RowOf({}));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 1 of 3 "}}));
  EXPECT_EQ(editor.lastFind, typed);
}

TEST_F(FindPrompt, ListingIsClosedWhileTheTextIsTyped) {
  WriteListing(ImageOf(NumberedEntries(3)));
  TypeKeys(term, "/");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 16), RowOf({{17, "Find handle: "}}));
  ExpectRunColor(Shown(), 16, 17, 29, 12);
  EXPECT_FALSE(listing.index.has_value());
  EXPECT_FALSE(listing.data.has_value());
}

// Esc or Ctrl+C in the Go to or Find prompt, after a text that would have
// moved the viewer: the record on screen and the last search stay, the
// program goes on, and "n" still repeats the search made before.
struct ClosingCase {
  const char* name;
  std::string typed;  // the command key and its text
  std::string closingKey;
};

struct ClosedPrompt : ScreenFixture, ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosedPrompt, LeavesTheRecordAndTheLastSearchAsTheyWere) {
  WriteListing(ImageOf(NumberedEntries(5)));
  editor.CurrentRecord = 2;
  editor.lastFind = "USER4";
  TypeKeys(term, GetParam().typed);
  TypeKey(term, GetParam().closingKey);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 2 of 5 "}}));
  EXPECT_EQ(RowText(Shown(), 16), RowOf({}));
  EXPECT_EQ(term.cursor.shape, CursorShape::Hidden);
  EXPECT_EQ(editor.lastFind, "USER4");

  term.input.clear();
  TypeKeys(term, "n");
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 4 of 5 "}}));
}

const std::string kEscKey(1, key::kEsc);
const std::string kCtrlCKey(1, key::kCtrlC);

INSTANTIATE_TEST_SUITE_P(Prompts, ClosedPrompt,
                         ::testing::Values(ClosingCase{"GoToByEsc", "g3", kEscKey},
                                           ClosingCase{"GoToByCtrlC", "g3", kCtrlCKey},
                                           ClosingCase{"FindByEsc", "/user3", kEscKey},
                                           ClosingCase{"FindByCtrlC", "/user3", kCtrlCKey},
                                           ClosingCase{"FindWithNothingTypedByEsc", "/", kEscKey}),
                         ByName{});

}  // namespace
}  // namespace hued::test
