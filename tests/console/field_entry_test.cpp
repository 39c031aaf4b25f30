// Field entry: key scripts in, the value and the screen out. Covers every
// editing key, overwrite and insert modes, the length limit, wrapping and
// scrolling of a long entry, the value rules with "Redo from start",
// Ctrl+C ending the program, and the closable field that Esc and Ctrl+C
// close instead.

#include "console/field_entry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/cp437.hpp"
#include "console/program_exit.hpp"
#include "kit/pc_keys.hpp"
#include "kit/scripted_terminal.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

using test::PrintTo;
using test::RowText;

// Feeds scripted keys, bursts and pastes to ReadField and ReadClosableField and checks the value,
// the cells, the cursor, the beeps and the reads made. Input is queued before the call, so a
// script has to contain the key that ends the entry: Enter for a value, Ctrl+C for a break, or Esc
// to close a closable field. The field works on state kept in the console, its cursor, cursor
// shape, insert mode and colours, and several tests check what one entry leaves there for the
// next. The first group types plain keys through a helper; the later group queues refused bytes,
// bursts and pastes directly.
const std::string kLeft = key::Extended(key::kLeft);
const std::string kRight = key::Extended(key::kRight);
const std::string kHome = key::Extended(key::kHome);
const std::string kEnd = key::Extended(key::kEnd);
const std::string kCtrlLeft = key::Extended(key::kCtrlLeft);
const std::string kCtrlRight = key::Extended(key::kCtrlRight);
const std::string kCtrlEnd = key::Extended(key::kCtrlEnd);
const std::string kIns = key::Extended(key::kIns);
const std::string kDel = key::Extended(key::kDel);
const std::string kUp = key::Extended(key::kUp);
const std::string kDown = key::Extended(key::kDown);
const std::string kPgUp = key::Extended(key::kPgUp);
const std::string kPgDn = key::Extended(key::kPgDn);
const std::string kBackspace(1, key::kBackspace);
const std::string kEsc(1, key::kEsc);
const std::string kTab(1, key::kTab);
const std::string kEnter(1, key::kEnter);

struct FieldFixture : ::testing::Test {
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);

  // Queues the key texts; a text longer than two characters that does not
  // start with a zero byte is typed one character per key.
  void Type(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      // Two characters are already enough to be split: "ab" becomes two keys. An extended key such
      // as kLeft begins with a zero byte and stays one key.
      if (k.size() > 1 && k[0] != '\0') {
        test::TypeKeys(term, k);
      } else {
        test::TypeKey(term, k);
      }
    }
  }
};

struct EditCase {
  const char* name;
  std::vector<std::string> keys;  // before Enter
  std::string value;
  std::string shown;  // row 5 from column 10
  // Defaults to 0, so only a case that expects beeps has to name a count.
  int beeps = 0;
};

// Each entry starts at row 5, column 10, on a row of dots. Keys of several
// characters are typed one by one (see Type).
const std::vector<EditCase> kEditCases = {
    {"plain word", {"abc"}, "abc", "abc....."},
    {"left then overwrite", {"abcd", kLeft, kLeft, "X"}, "abXd", "abXd...."},
    {"insert pushes the rest right", {"abcd", kLeft, kLeft, kIns, "XY"}, "abXYcd", "abXYcd.."},
    {"insert toggled back to overwrite", {"abcd", kHome, kIns, "X", kIns, "Y"}, "XYbcd", "XYbcd..."},
    {"left stops at the start", {"ab", kLeft, kLeft, kLeft, "X"}, "Xb", "Xb......"},
    {"right stops at the end", {"ab", kHome, kRight, kRight, kRight, "c"}, "abc", "abc....."},
    {"home then overwrite", {"abc", kHome, "X"}, "Xbc", "Xbc....."},
    {"end after home appends", {"abc", kHome, kEnd, "d"}, "abcd", "abcd...."},
    {"backspace at the end blanks the cell", {"abcd", kBackspace}, "abc", "abc ...."},
    {"backspace in the middle closes the gap", {"abcd", kLeft, kBackspace}, "abd", "abd ...."},
    {"backspace at the start does nothing", {"ab", kHome, kBackspace}, "ab", "ab......"},
    {"del under the cursor", {"abcd", kHome, kDel}, "bcd", "bcd ...."},
    {"del at the end does nothing", {"abcd", kDel}, "abcd", "abcd...."},
    {"ctrl+end deletes to the end", {"abcdef", kHome, kRight, kRight, kCtrlEnd}, "ab", "ab    .."},
    {"esc empties and the entry goes on", {"abc", kEsc, "xy"}, "xy", "xy ....."},
    {"tab to the next multiple of eight", {"ab", kTab, "c"}, "ab      c", "ab      c."},
    {"tab at a multiple of eight is eight blanks",
     {"abcdefgh", kTab, "i"},
     "abcdefgh        i",
     "abcdefgh        i."},
    {"tab overwrites in overwrite mode", {"abcdefghij", kHome, kRight, kTab}, "a       ij", "a       ij."},
    {"tab inserts in insert mode", {"ab", kHome, kRight, kIns, kTab}, "a       b", "a       b."},
    {"ctrl+left to the start of the previous word",
     {"one two3 four", kCtrlLeft, kCtrlLeft, "X"},
     "one Xwo3 four",
     "one Xwo3 four."},
    {"ctrl+right to the start of the next word",
     {"one two3 four", kHome, kCtrlRight, "Y"},
     "one Ywo3 four",
     "one Ywo3 four."},
    {"ctrl+right from the last word goes to the end",
     {"one two", kHome, kCtrlRight, kCtrlRight, "!"},
     "one two!",
     "one two!."},
    {"words are letters and digits only", {"a-b.c", kCtrlLeft, kCtrlLeft, "X"}, "a-X.c", "a-X.c..."},
    {"cursor and page keys beep", {"ab", kUp, kDown, kPgUp, kPgDn, "c"}, "abc", "abc.....", 4},
    {"function and alt keys do nothing",
     {"ab", key::Extended(key::kF1), key::Extended(key::kF12), key::Extended(68), key::Extended(key::kAltX),
      "c"},
     "abc",
     "abc....."},
    {"control characters are taken in",
     {"a", std::string(1, '\x01'), std::string(1, '\x1a'), "b"},
     "a\x01\x1a"
     "b",
     "a\x01\x1a"
     "b...."},
};

// Tab stops count from the start of the entry, not from the screen column. After "ab" a tab adds 8
// - 2 = 6 blanks, and after eight characters it adds 8. From position 1 in overwrite mode it
// blanks b to h of "abcdefghij" and leaves "ij"; in insert mode it pushes the rest right by 7.
struct EditingKeys : FieldFixture, ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingKeys, GiveTheValueAndTheEcho) {
  const EditCase& c = GetParam();
  MoveTo(con, 5, 1);
  // The dots show which cells the entry touched: an erased cell turns blank, while one that was
  // never reached keeps its dot. Thirty dots cover the longest text expected from column 10.
  PrintText(con, std::string(30, '.'));
  MoveTo(con, 5, 10);
  Type(c.keys);
  Type({kEnter});
  EXPECT_EQ(ReadField(con), c.value);
  // The last column is 9 plus the length because column 10 itself counts. The expected text is
  // converted because RowText gives UTF-8, while codes such as 1 and 26 are shown as their CP437
  // characters.
  EXPECT_EQ(RowText(con.screen, 5, 10, 9 + static_cast<int>(c.shown.size())), Cp437ToUtf8(c.shown));
  EXPECT_EQ(term.beeps, c.beeps);
  EXPECT_EQ(con.cursor, (Position{6, 1}));
  EXPECT_TRUE(term.input.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, EditingKeys, ::testing::ValuesIn(kEditCases), test::ByName{});

TEST_F(FieldFixture, PromptIsPrintedUnchangedAndTheAnswerFollowsIt) {
  MoveTo(con, 3, 1);
  Type({"abc", kEnter});
  EXPECT_EQ(ReadField(con, "Handle> "), "abc");
  // The prompt takes columns 1 to 8 and nothing is added after it, so the answer starts in column
  // 9.
  EXPECT_EQ(RowText(con.screen, 3, 1, 12), "Handle> abc ");
  EXPECT_EQ(con.cursor, (Position{4, 1}));
}

TEST_F(FieldFixture, EchoIsInTheCurrentColors) {
  SetColor(con, 3, 0);
  Type({"ab", kEnter});
  // Replaces the colour set before the keys were queued. The echo has to use the colours in force
  // when the field is read, which columns 3 and 4, just after the two characters of the prompt,
  // show.
  SetColor(con, 14, 1);
  ReadField(con, "? ");
  EXPECT_EQ(test::ForegroundAt(con.screen, 1, 3), 14);
  EXPECT_EQ(test::BackgroundAt(con.screen, 1, 4), 1);
}

TEST_F(FieldFixture, KeysAreReadWaitingAndTypedAheadKeysAreKept) {
  Type({"x", kEnter, "y", kEnter});
  EXPECT_EQ(ReadField(con), "x");
  // The second call finds its keys still queued after the first, which must therefore take nothing
  // beyond its own Enter.
  EXPECT_EQ(ReadField(con), "y");
  EXPECT_EQ(term.discards, 0);
  // Four keys, four reads, each with the timeout -1 that waits without limit.
  EXPECT_EQ(term.timeouts, (std::vector<int>(4, -1)));
}

TEST_F(FieldFixture, CursorIsAnUnderlineABlockWhileInsertingAndHiddenAfter) {
  Type({"a", kIns, "b", kIns, kEnter});
  ReadField(con);
  std::vector<CursorShape> shapes;
  for (const CursorView& view : term.cursorsShown) shapes.push_back(view.shape);
  // One shape is recorded for each of the five keys, as it stood before that key was read. The
  // first Ins therefore shows in the third entry and the second Ins in the fifth.
  EXPECT_EQ(shapes,
            (std::vector<CursorShape>{CursorShape::Underline, CursorShape::Underline, CursorShape::Block,
                                      CursorShape::Block, CursorShape::Underline}));
  EXPECT_EQ(con.cursorShape, CursorShape::Hidden);
}

TEST_F(FieldFixture, CursorIsShownWhereTheNextCharacterGoes) {
  MoveTo(con, 8, 20);
  Type({"abc", kLeft, kEnter});
  ReadField(con);
  std::vector<Position> places;
  for (const CursorView& view : term.cursorsShown) places.push_back(view.at);
  // The last place is column 22 again, because kLeft moved back one cell before Enter was read.
  EXPECT_EQ(places, (std::vector<Position>{{8, 20}, {8, 21}, {8, 22}, {8, 23}, {8, 22}}));
}

TEST_F(FieldFixture, EveryEntryStartsInOverwriteMode) {
  Type({"abc", kIns, kEnter, "abc", kHome, "X", kEnter});
  EXPECT_EQ(ReadField(con), "abc");
  // The mode is still on after the first entry, so it is the start of the next entry that switches
  // it off. In insert mode the second value would be "Xabc".
  EXPECT_TRUE(con.insertMode);
  EXPECT_EQ(ReadField(con), "Xbc");
}

TEST_F(FieldFixture, CharacterBeyond255IsRefusedWithABeep) {
  Type({std::string(255, 'a'), "b", kEnter});
  EXPECT_EQ(ReadField(con), std::string(255, 'a'));
  EXPECT_EQ(term.beeps, 1);
}

TEST_F(FieldFixture, FullEntryStillOverwritesButRefusesInsertAndTab) {
  // The "b" replaces the first character and needs no room. With insert on, the "c" and the tab
  // would both lengthen a text of 255, so each is refused with a beep.
  Type({std::string(255, 'a'), kHome, "b", kIns, "c", kTab, kEnter});
  const std::string value = ReadField(con);
  EXPECT_EQ(value, "b" + std::string(254, 'a'));
  EXPECT_EQ(term.beeps, 2);
}

TEST_F(FieldFixture, TabStopsAtTheLimit) {
  Type({std::string(250, 'a'), kTab, "z", kLeft, "q", kEnter});
  // From 250 the next tab stop is 256, which is 6 blanks away, but only 5 fit below the limit of
  // 255. The tab adds those 5 and beeps, and the "z" beeps as well. After kLeft the "q" replaces
  // the last blank, leaving four.
  EXPECT_EQ(ReadField(con), std::string(250, 'a') + "    q");
  EXPECT_EQ(term.beeps, 2);
}

TEST_F(FieldFixture, EntryWrapsAtColumn80OverwritingTheNextRow) {
  MoveTo(con, 6, 1);
  PrintText(con, "XXXXXXXX");
  MoveTo(con, 5, 75);
  // Unlike PrintText, which would move ten characters from column 75 to the next row, an entry is
  // placed key by key: six fill the row and four go on below.
  Type({"0123456789", kEnter});
  EXPECT_EQ(ReadField(con), "0123456789");
  EXPECT_EQ(RowText(con.screen, 5, 75, 80), "012345");
  // The entry overwrites only the cells it needs, so the last four of the eight X remain.
  EXPECT_EQ(RowText(con.screen, 6, 1, 8), "6789XXXX");
  EXPECT_EQ(con.cursor, (Position{7, 1}));
}

TEST_F(FieldFixture, EnterMovesBelowTheRowTheCursorIsOn) {
  MoveTo(con, 5, 75);
  Type({"0123456789", kHome, kEnter});
  EXPECT_EQ(ReadField(con), "0123456789");
  // Home put the cursor back on row 5, so Enter leads to row 6, even though the end of the entry
  // stands there.
  EXPECT_EQ(con.cursor, (Position{6, 1}));
}

TEST_F(FieldFixture, EditingAcrossTheWrapMovesTextBetweenRows) {
  MoveTo(con, 5, 75);
  Type({"0123456789", kHome, kDel, kDel, kEnter});
  EXPECT_EQ(ReadField(con), "23456789");
  // With two characters gone, "67" moves up into columns 79 and 80 of the first row, and the two
  // cells freed on the second row must be blanked.
  EXPECT_EQ(RowText(con.screen, 5, 75, 80), "234567");
  EXPECT_EQ(RowText(con.screen, 6, 1, 4), "89  ");
}

TEST_F(FieldFixture, PromptEndingInColumn80StartsTheEntryOnTheNextRow) {
  MoveTo(con, 2, 71);
  Type({"ok", kEnter});
  // The ten characters fill columns 71 to 80, so the cursor is left waiting and the entry starts
  // in column 1 of row 3.
  EXPECT_EQ(ReadField(con, "0123456789"), "ok");
  EXPECT_EQ(RowText(con.screen, 3, 1, 2), "ok");
  EXPECT_EQ(con.cursor, (Position{4, 1}));
}

TEST_F(FieldFixture, EntryPastRow24ScrollsLikePrintingAndKeepsRow25) {
  for (int row = 1; row <= kScreenRows; ++row) {
    MoveTo(con, row, 1);
    // Labels the rows without ending the line, so the setup itself does not scroll.
    PrintText(con, "row" + std::to_string(row));
  }
  MoveTo(con, 24, 75);
  // The entry begins on row 24 and its overflow scrolls the screen once. Its own starting place
  // moves up with it, so Home has to go to row 23, not back to row 24.
  Type({"0123456789", kHome, "X", kEnter});
  EXPECT_EQ(ReadField(con), "X123456789");
  EXPECT_EQ(RowText(con.screen, 1, 1, 4), "row2");
  EXPECT_EQ(RowText(con.screen, 23, 1, 5), "row24");
  EXPECT_EQ(RowText(con.screen, 23, 75, 80), "X12345");
  EXPECT_EQ(RowText(con.screen, 24, 1, 5), "6789 ");
  EXPECT_EQ(RowText(con.screen, 25, 1, 5), "row25");
  // The cursor was on row 23 when Enter came.
  EXPECT_EQ(con.cursor, (Position{24, 1}));
}

struct ValueCase {
  const char* name;
  std::string typed;
  std::string value;
};

void PrintTo(const ValueCase& c, std::ostream* out) {
  *out << "typed [" << c.typed << "]";
}

struct FieldValue : FieldFixture, ::testing::WithParamInterface<ValueCase> {};

// Blanks around an unquoted value are dropped. Quotes at the start are removed and keep the blanks
// inside them: "  \" quoted  \"  " gives " quoted  ". A quote that is not closed runs to the end
// of the line, trailing blanks included.
TEST_P(FieldValue, FollowsTheBlankAndQuoteRules) {
  const ValueCase& c = GetParam();
  Type({c.typed, kEnter});
  EXPECT_EQ(ReadField(con), c.value);
  EXPECT_TRUE(term.input.empty());
}

// An empty line, a line of blanks and a pair of empty quotes all give the empty text and are
// accepted. Quotes after the first word are ordinary characters.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldValue,
    ::testing::Values(ValueCase{"word between blanks", "  word  ", "word"}, ValueCase{"word", "word", "word"},
                      ValueCase{"two words and a blank", "two words ", "two words"},
                      ValueCase{"quoted comma", "\"a, b\"", "a, b"},
                      ValueCase{"quoted blanks kept", "  \" quoted  \"  ", " quoted  "},
                      ValueCase{"open quote to the end", "\"open, to the end  ", "open, to the end  "},
                      ValueCase{"empty quotes", "\"\"", ""}, ValueCase{"nothing", "", ""},
                      ValueCase{"only blanks", "     ", ""},
                      ValueCase{"ColorKode", "|15|04|07|09", "|15|04|07|09"},
                      ValueCase{"quotes after a word", "say \"hi\"", "say \"hi\""}),
    test::ByName{});

struct RefusedCase {
  const char* name;
  std::string typed;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << "typed [" << c.typed << "]";
}

struct RefusedLine : FieldFixture, ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLine, IsAskedAgainAfterRedoFromStart) {
  MoveTo(con, 10, 1);
  Type({GetParam().typed, kEnter, "fine", kEnter});
  EXPECT_EQ(ReadField(con, "Name "), "fine");
  // Enter leads from row 10 to row 11, which is left alone. The message is on row 12 and the
  // prompt is printed again on row 13.
  EXPECT_EQ(RowText(con.screen, 12, 1, 16), "Redo from start ");
  EXPECT_EQ(RowText(con.screen, 13, 1, 10), "Name fine ");
}

// A comma outside quotes refuses the line, wherever it stands, and so does anything but blanks
// after a closing quote. The quoted comma in the table above is accepted.
INSTANTIATE_TEST_SUITE_P(Table, RefusedLine,
                         ::testing::Values(RefusedCase{"comma", "a,b"},
                                           RefusedCase{"comma and blank", "a, b"},
                                           RefusedCase{"comma alone", ","},
                                           RefusedCase{"text after the closing quote", "\"a\"b"},
                                           RefusedCase{"comma after the closing quote", "\"a\" ,"},
                                           RefusedCase{"word after quote and blanks", "  \"x\"  y"},
                                           RefusedCase{"trailing comma", "word,  "}),
                         test::ByName{});

TEST_F(FieldFixture, TwoWordsWithACommaAskAgainTwoRowsBelowErasingNothing) {
  MoveTo(con, 11, 1);
  // Puts text on the row that a refusal passes over, to show that it is not cleared.
  PrintText(con, "kept");
  MoveTo(con, 10, 1);
  Type({"one,two", kEnter, "bad, again", kEnter, "three", kEnter});
  EXPECT_EQ(ReadField(con, "Handle> "), "three");
  EXPECT_EQ(RowText(con.screen, 10, 1, 16), "Handle> one,two ");
  EXPECT_EQ(RowText(con.screen, 11, 1, 5), "kept ");
  EXPECT_EQ(RowText(con.screen, 12, 1, 16), "Redo from start ");
  // Each refusal moves the prompt three rows down, from 10 to 13 to 16, and the refused answers
  // stay readable above.
  EXPECT_EQ(RowText(con.screen, 13, 1, 19), "Handle> bad, again ");
  EXPECT_EQ(RowText(con.screen, 15, 1, 16), "Redo from start ");
  EXPECT_EQ(RowText(con.screen, 16, 1, 14), "Handle> three ");
  EXPECT_EQ(con.cursor, (Position{17, 1}));
}

TEST_F(FieldFixture, RedoStartsAnEmptyEntryInOverwriteMode) {
  // Ins is switched on in the line that is refused. If it carried over into the new asking, the
  // "z" would be inserted and give "zxy".
  Type({"a,b", kIns, kEnter, "xy", kHome, "z", kEnter});
  EXPECT_EQ(ReadField(con), "zy");
}

TEST_F(FieldFixture, EmptyEnterGivesTheEmptyText) {
  MoveTo(con, 7, 31);
  Type({kEnter});
  EXPECT_EQ(ReadField(con), "");
  EXPECT_EQ(con.cursor, (Position{8, 1}));
  EXPECT_EQ(con.cursorShape, CursorShape::Hidden);
}

TEST_F(FieldFixture, CtrlCPrintsBreakAfterTheTypedTextAndEndsWithStatusOne) {
  MoveTo(con, 9, 1);
  // The cursor is moved back onto the "b" before the break, so that the test can tell the end of
  // the text from the cursor's place.
  Type({"abc", kLeft, kLeft, std::string(1, key::kCtrlC), "z", "left over"});
  try {
    ReadField(con, "Handle> ");
    FAIL() << "ReadField returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  // The break text comes after the whole entry, so the "bc" to the right of the cursor is not
  // overwritten.
  EXPECT_EQ(RowText(term.shown, 9, 1, 19), "Handle> abc*Break* ");
  EXPECT_EQ(RowText(term.shown, 10), "Hit any key to return to system" + std::string(49, ' '));
  EXPECT_EQ(RowText(term.shown, 11), std::string(80, ' '));
  EXPECT_EQ(term.discards, 1);
  EXPECT_EQ(term.cursor.at, (Position{11, 1}));
  EXPECT_EQ(term.cursor.shape, CursorShape::Underline);
}

// A closable field: Esc and Ctrl+C close it wherever the cursor is, the
// cursor goes below what was typed, the program goes on and the keys after
// them are left for whoever reads next.
struct ClosingCase {
  const char* name;
  std::vector<std::string> keys;  // up to and with the closing key
  Position cursorAfter;
};

// Unlike Enter, closing goes below the whole entry. "Find handle: " ends in column 29, so 51 of
// the 70 characters fill row 8 and 19 stand on row 9; the cursor lands on row 10 although Home
// took it back to row 8. In the last case the refusal moves the prompt from row 8 to row 11, and
// closing leads to row 12.
const std::vector<ClosingCase> kClosingCases = {
    {"EscOnAnEmptyEntry", {kEsc}, {9, 1}},
    {"EscAfterText", {"abc", kEsc}, {9, 1}},
    {"CtrlCAfterText", {"abc", std::string(1, key::kCtrlC)}, {9, 1}},
    // The prompt at column 17 and 70 characters: the entry ends on row 9.
    {"CtrlCWithTheCursorBackOnTheFirstRow",
     {std::string(70, 'x'), kHome, std::string(1, key::kCtrlC)},
     {10, 1}},
    {"EscInTheSecondAskingAfterRedo", {"a,b", kEnter, "c", kEsc}, {12, 1}},
};

class ClosableField : public FieldFixture, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosableField, ClosesWithNoValueAndTheProgramGoesOn) {
  MoveTo(con, 8, 17);
  Type(GetParam().keys);
  Type({"left over"});
  // A closed field gives no value at all, which the caller can tell from the empty text of a plain
  // Enter.
  EXPECT_EQ(ReadClosableField(con, "Find handle: "), std::nullopt);
  EXPECT_EQ(con.cursor, GetParam().cursorAfter);
  EXPECT_EQ(con.cursorShape, CursorShape::Hidden);
  EXPECT_EQ(term.discards, 0);
  // Each of the nine characters was queued as its own key, and they must all still be there.
  EXPECT_EQ(term.input.size(), std::string("left over").size());
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(RowText(term.shown, row).find("*Break*"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, ClosableField, ::testing::ValuesIn(kClosingCases), test::ByName{});

TEST_F(FieldFixture, AClosableFieldTakesEveryOtherKeyAsAFieldDoes) {
  MoveTo(con, 8, 17);
  // The first line is refused. In the second, kLeft stands on the "d", Backspace removes the "c"
  // and the inserted "X" gives "abXd". The two blanks typed at the end are echoed but do not
  // belong to the value.
  Type({"a,b", kEnter, "abcd", kLeft, kBackspace, kIns, "X", kEnd, "  ", kEnter});
  EXPECT_EQ(ReadClosableField(con, "Go to record: "), "abXd");
  EXPECT_EQ(RowText(term.shown, 8, 17, 30), "Go to record: ");
  EXPECT_EQ(RowText(term.shown, 10, 1, 15), "Redo from start");
  // The prompt starts in column 1 this time, because the asking after a refusal begins on a new
  // row and not in the old column 17.
  EXPECT_EQ(RowText(term.shown, 11, 1, 20), "Go to record: abXd  ");
  EXPECT_EQ(con.cursor, (Position{12, 1}));
}

TEST_F(FieldFixture, AnOrdinaryFieldStillEmptiesOnEscAndBreaksOnCtrlC) {
  MoveTo(con, 9, 1);
  Type({"abc", kEsc, "de", std::string(1, key::kCtrlC), "z"});
  EXPECT_THROW(ReadField(con, "Handle> "), ProgramExit);
  // Esc only emptied the entry, so "de" starts again right behind the prompt and the break text
  // follows it.
  EXPECT_EQ(RowText(term.shown, 9, 1, 19), "Handle> de*Break*  ");
}

}  // namespace
}  // namespace hued

// Input as the terminal device hands it to field entry: refused bytes,
// bursts, bracketed pastes, and keys that field entry ignores.
namespace hued {
namespace {

using test::InputKey;
using test::InputPaste;
using test::InputRefusal;

// Has no typing helper: these tests queue each item themselves, because they need to say whether
// it belongs to the burst before it.
struct InputFixture : ::testing::Test {
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);
};

// The refused byte leaves nothing in the value, and the keys on both sides of it join up as "xy".
TEST_F(InputFixture, ARefusedByteBeepsAndTheKeysAroundItAreTyped) {
  InputKey(term, "x");
  InputRefusal(term);
  InputKey(term, "y");
  InputKey(term, kEnter);
  EXPECT_EQ(ReadField(con, "Handle> "), "xy");
  EXPECT_EQ(term.beeps, 1);
}

TEST_F(InputFixture, RefusalsOfOneBurstBeepOnceAndANewBurstBeepsAgain) {
  InputRefusal(term);
  // The true marks an item as part of the same burst. The accepted "a" in the middle does not end
  // the burst, so three refusals give one beep and the one after the pause gives the second.
  InputRefusal(term, true);
  InputKey(term, "a", true);
  InputRefusal(term, true);
  InputRefusal(term);  // after a pause
  InputKey(term, kEnter);
  EXPECT_EQ(ReadField(con, ""), "a");
  EXPECT_EQ(term.beeps, 2);
}

TEST_F(InputFixture, CharactersPastTheLimitInOneBurstBeepOnce) {
  // Only the first key starts a burst. Of the 300 keys 45 do not fit, and they share one beep;
  // keys typed singly past the limit beep each time.
  for (int i = 0; i < 300; ++i) InputKey(term, "k", i > 0);
  InputKey(term, kEnter);
  EXPECT_EQ(ReadField(con, ""), std::string(255, 'k'));
  EXPECT_EQ(term.beeps, 1);
}

TEST_F(InputFixture, APasteIsTypedUpToItsFirstLineBreakWithOneBeepAndTheFieldStaysOpen) {
  InputKey(term, "<");
  // The true stands for a line break after the text. It does not act as Enter: the field beeps
  // once and stays open, and the ">" is added behind the pasted text.
  InputPaste(term, "first", true);
  InputKey(term, ">");
  InputKey(term, kEnter);
  EXPECT_EQ(ReadField(con, "Handle> "), "<first>");
  EXPECT_EQ(term.beeps, 1);
  EXPECT_EQ(RowText(term.shown, 1, 1, 15), "Handle> <first>");
}

TEST_F(InputFixture, APasteOfOneLineIsTypedWithoutABeep) {
  InputPaste(term, "one line", false);
  InputKey(term, kEnter);
  EXPECT_EQ(ReadField(con, ""), "one line");
  EXPECT_EQ(term.beeps, 0);
}

TEST_F(InputFixture, APasteWithRefusedCharactersBeepsOnce) {
  // The last argument says that the paste held characters that were refused. What was accepted is
  // still typed, and one beep covers the loss.
  InputPaste(term, "ab", false, true);
  InputKey(term, kEnter);
  EXPECT_EQ(ReadField(con, ""), "ab");
  EXPECT_EQ(term.beeps, 1);
}

TEST_F(InputFixture, AHugePasteFillsTheFieldAndBeepsOnce) {
  // The first 255 characters fill the field and the rest of the million are dropped with a single
  // beep.
  InputPaste(term, std::string(1'000'000, 'p'), false);
  InputKey(term, kEnter);
  EXPECT_EQ(ReadField(con, ""), std::string(255, 'p'));
  EXPECT_EQ(term.beeps, 1);
}

TEST_F(InputFixture, ControlCharactersOfAPasteAreTextNeverEditingKeysOrABreak) {
  InputKey(term, "k");
  // As typed keys these would empty the entry, delete the "b" and end the program. Inside a paste
  // they have to arrive in the value as characters.
  const std::string pasted = std::string("a") + kEsc + "b" + kBackspace + "c" + char(key::kCtrlC) + "d";
  InputPaste(term, pasted, false);
  InputKey(term, kEnter);
  EXPECT_EQ(ReadField(con, ""), "k" + pasted);
}

TEST_F(InputFixture, ATabInAPasteStopsAtTheNextTabStop) {
  InputPaste(term, "ab\tc", false);
  InputKey(term, kEnter);
  // Tab is the exception among pasted control characters: it becomes blanks as a typed one does,
  // here six, from position 2 to position 8.
  EXPECT_EQ(ReadField(con, ""), "ab      c");
}

struct IgnoredKeyCase {
  const char* name;
  std::string keyText;
};

// Prints the name because the key text begins with a zero byte and would not read well in a
// message.
void PrintTo(const IgnoredKeyCase& c, std::ostream* out) {
  *out << c.name;
}

class IgnoredKeys : public ::testing::TestWithParam<IgnoredKeyCase> {};

// Keys with two-character key texts that are no editing keys change
// nothing: Alt+Enter does not accept, the unknown key does not empty.
TEST_P(IgnoredKeys, LeaveTheEntryAsItWas) {
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);
  test::TypeKeys(term, "ab");
  test::TypeKey(term, GetParam().keyText);
  // The "\r" is Enter and ends the entry. The "c" before it shows that the ignored key neither
  // closed the field nor moved the cursor.
  test::TypeKeys(term, "c\r");
  EXPECT_EQ(ReadField(con, ""), "abc");
  EXPECT_EQ(term.beeps, 0);
}

// Each of these is a zero byte followed by a code. Alt+Enter, Alt+Backspace and Alt+Esc share a
// key with an editing function, so the field must not treat them as the plain key.
INSTANTIATE_TEST_SUITE_P(FieldEntry, IgnoredKeys,
                         ::testing::Values(IgnoredKeyCase{"AltEnter", key::Extended(28)},
                                           IgnoredKeyCase{"Alt1", key::Extended(120)},
                                           IgnoredKeyCase{"AltBackspace", key::Extended(14)},
                                           IgnoredKeyCase{"AltSpace", key::Extended(57)},
                                           IgnoredKeyCase{"AltEsc", key::Extended(1)},
                                           IgnoredKeyCase{"ShiftF1", key::Extended(84)},
                                           IgnoredKeyCase{"CtrlUp", key::Extended(141)},
                                           IgnoredKeyCase{"Unknown", key::Extended(key::kUnknown)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hued
