// The printing rules of the cell model: fit or go to the next row, the
// cursor waiting after column 80, a line end that moves down once, rows 1-24
// scrolling with row 25 fixed; numbers, colours, clearing, and the date and
// time texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "kit/scripted_terminal.hpp"
#include "support/named_cases.hpp"
#include "support/screen_picture.hpp"

namespace hued {
namespace {

using test::PrintTo;
using test::RowText;

// Prints through a Console whose device is a scripted terminal and compares cells, cursor and the
// wrapPending flag with positions worked out by hand. The fixture gives each test a fresh terminal
// and a console built from it, so term has to be declared before con. Table cases drive the
// placement, number, colour and clock tests, while the single tests follow sequences in which one
// call leaves state, such as a waiting cursor or a colour, for the next. Checks mostly read
// con.screen, the console's own cells; the key polling test reads term.shown, which is what
// reached the terminal.
struct PrintFixture : ::testing::Test {
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);

  // Puts the row number's last digit in every cell of rows 1-25, so that a
  // scroll shows as rows whose digit moved.
  void MarkRows() {
    for (int row = 1; row <= kScreenRows; ++row) {
      MoveTo(con, row, 1);
      // Prints 79 characters, not 80, so column 80 stays blank and no row leaves the cursor
      // waiting. Row 12, for instance, gets 79 twos.
      PrintText(con, std::string(kScreenCols - 1, static_cast<char>('0' + row % 10)));
    }
  }
};

struct PrintCase {
  const char* name;
  Position start;
  std::string text;
  bool endLine;
  Position textAt;  // where the text's first character lands
  Position cursorAfter;
  bool waitingAfter;
};

// The columns follow from start and length: 14 characters from column 67 end at 67 + 14 - 1 = 80,
// while 10 from column 75 would need column 84 and so begin on the next row. A text of 85 from
// column 1 cannot fit on one row anywhere, so it fills row 5 and leaves 5 characters on row 6,
// with the cursor in column 6.
const std::vector<PrintCase> kPrintCases = {
    {"fits exactly up to column 80", {1, 67}, std::string(14, 'a'), false, {1, 67}, {1, 80}, true},
    {"fills to column 80 and ends the line once",
     {1, 67},
     std::string(14, 'a'),
     true,
     {1, 67},
     {2, 1},
     false},
    {"does not fit: starts the next row", {3, 75}, "0123456789", false, {4, 1}, {4, 11}, false},
    {"one character into column 80 waits there", {9, 80}, "x", false, {9, 80}, {9, 80}, true},
    {"two characters at column 80 go to the next row", {9, 80}, "xy", false, {10, 1}, {10, 3}, false},
    {"longer than a row from column 1 wraps", {5, 1}, std::string(85, 'w'), false, {5, 1}, {6, 6}, false},
    {"empty text with a line end", {7, 10}, "", true, {7, 10}, {8, 1}, false},
    {"line end on row 23 reaches row 24 without scroll", {23, 1}, "end", true, {23, 1}, {24, 1}, false},
};

// Adds the table parameter to the fixture, so each row of the table runs on its own fresh console.
struct PrintingRule : PrintFixture, ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintingRule, PlacesTheTextAndTheCursor) {
  const PrintCase& c = GetParam();
  MoveTo(con, c.start.row, c.start.col);
  PrintText(con, c.text, c.endLine);
  EXPECT_EQ(con.cursor, c.cursorAfter);
  EXPECT_EQ(con.wrapPending, c.waitingAfter);
  // Collects the text back cell by cell from textAt, so the check covers where it landed as well
  // as what it says. With an empty text this compares two empty strings, and only the cursor
  // checks above count.
  std::string onScreen;
  Position at = c.textAt;
  for (size_t i = 0; i < c.text.size(); ++i) {
    onScreen += static_cast<char>(con.screen.At(at.row, at.col).ch);
    // Steps from column 80 to column 1 of the row below, which the 85 character case needs. The
    // walk knows nothing of scrolling, so the table holds only cases that do not scroll.
    at = at.col == kScreenCols ? Position{at.row + 1, 1} : Position{at.row, at.col + 1};
  }
  EXPECT_EQ(onScreen, c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, PrintingRule, ::testing::ValuesIn(kPrintCases), test::ByName{});

TEST_F(PrintFixture, TextThatDoesNotFitLeavesTheRestOfTheRowAlone) {
  MoveTo(con, 3, 70);
  // Leaves the cursor in column 73. Ten more characters would need column 82, so they go to row 4
  // and columns 73 to 80 of row 3 stay blank.
  PrintText(con, "abc");
  PrintText(con, "0123456789");
  EXPECT_EQ(RowText(con.screen, 3, 70, 80), "abc        ");
  EXPECT_EQ(RowText(con.screen, 4, 1, 10), "0123456789");
}

TEST_F(PrintFixture, WaitingCursorSendsTheNextCharacterToColumnOneOfTheNextRow) {
  MoveTo(con, 4, 1);
  PrintText(con, std::string(80, '='));
  // The cursor still reports column 80 here; the move down happens only when the next character is
  // printed.
  EXPECT_EQ(con.cursor, (Position{4, 80}));
  PrintText(con, "a");
  EXPECT_EQ(con.screen.At(5, 1).ch, 'a');
  EXPECT_EQ(con.cursor, (Position{5, 2}));
}

TEST_F(PrintFixture, MovingTheCursorEndsTheWait) {
  MoveTo(con, 4, 1);
  PrintText(con, std::string(80, '='));
  // A wait that outlived this move would put the "b" at the start of row 11 instead of at row 10,
  // column 10.
  MoveTo(con, 10, 10);
  PrintText(con, "b", true);
  EXPECT_EQ(con.screen.At(10, 10).ch, 'b');
  EXPECT_EQ(con.cursor, (Position{11, 1}));
}

TEST_F(PrintFixture, PrintNumberOfSevenThenOf) {
  MoveTo(con, 5, 1);
  PrintNumber(con, 7);
  PrintText(con, "of");
  // The 7 takes three cells, a blank for the sign, the digit and a blank after it, so "of" starts
  // in column 4.
  EXPECT_EQ(RowText(con.screen, 5, 1, 5), " 7 of");
}

struct NumberCase {
  const char* name;
  int16_t n;
  // Holds the sign or blank, the digits and the one blank that follows them.
  std::string shown;
};

struct PrintedNumber : PrintFixture, ::testing::WithParamInterface<NumberCase> {};

TEST_P(PrintedNumber, HasASignOrBlankItsDigitsAndOneBlank) {
  const NumberCase& c = GetParam();
  MoveTo(con, 2, 1);
  PrintNumber(con, c.n);
  // Reads one cell more than shown, which must still be blank. For "-32768 " that is columns 1 to
  // 8, and the cursor stands in column 8.
  EXPECT_EQ(RowText(con.screen, 2, 1, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
  EXPECT_EQ(con.cursor, (Position{2, static_cast<int>(c.shown.size()) + 1}));
}

// The two ends of int16_t are included because 32768, the size of the smallest value, does not
// itself fit in an int16_t.
INSTANTIATE_TEST_SUITE_P(Table, PrintedNumber,
                         ::testing::Values(NumberCase{"zero", 0, " 0 "}, NumberCase{"five", 5, " 5 "},
                                           NumberCase{"minus 12", -12, "-12 "},
                                           NumberCase{"minus 1", -1, "-1 "},
                                           NumberCase{"largest", 32767, " 32767 "},
                                           NumberCase{"smallest", -32768, "-32768 "},
                                           NumberCase{"hundred", 100, " 100 "}),
                         test::ByName{});

TEST_F(PrintFixture, NumberFollowsTheFitRuleAndEndsTheLine) {
  MoveTo(con, 6, 77);
  // The seven characters of "-32768 " would run from column 77 to 83, so the number moves to row 7
  // as a whole and the line end then goes on to row 8.
  PrintNumber(con, -32768, true);
  EXPECT_EQ(RowText(con.screen, 6, 77, 80), "    ");
  EXPECT_EQ(RowText(con.screen, 7, 1, 7), "-32768 ");
  EXPECT_EQ(con.cursor, (Position{8, 1}));
}

TEST_F(PrintFixture, LineEndBelowRow24ScrollsRowsOneToTwentyFourAndKeepsRow25) {
  MarkRows();
  // The colour is set after the rows are marked, because the row that scrolling opens must take
  // the current background, 4, and not the one the old rows were printed in.
  SetColor(con, 7, 4);
  MoveTo(con, 24, 1);
  PrintText(con, "last", true);
  EXPECT_EQ(con.cursor, (Position{24, 1}));
  // Row 1 now shows the 2 of row 2 and row 22 the 3 of row 23. The text printed on row 24 has
  // moved up to row 23 with the rest.
  EXPECT_EQ(RowText(con.screen, 1, 1, 3), "222");
  EXPECT_EQ(RowText(con.screen, 22, 1, 3), "333");
  EXPECT_EQ(RowText(con.screen, 23, 1, 4), "last");
  EXPECT_EQ(RowText(con.screen, 24), std::string(80, ' '));
  EXPECT_EQ(test::BackgroundAt(con.screen, 24, 40), 4);
  EXPECT_EQ(RowText(con.screen, 25, 1, 3), "555");
}

TEST_F(PrintFixture, WrappingOutOfRow24Scrolls) {
  MarkRows();
  MoveTo(con, 24, 79);
  PrintText(con, "ab");
  // Filling column 80 of row 24 does not scroll yet. The "c" is what moves down, so the scroll
  // comes with it and "ab" ends up on row 23.
  EXPECT_TRUE(con.wrapPending);
  PrintText(con, "c");
  EXPECT_EQ(con.cursor, (Position{24, 2}));
  EXPECT_EQ(RowText(con.screen, 23, 79, 80), "ab");
  EXPECT_EQ(RowText(con.screen, 24, 1, 2), "c ");
  EXPECT_EQ(RowText(con.screen, 25, 1, 3), "555");
}

TEST_F(PrintFixture, MovingDownFromRow25ScrollsAndLandsOnRow24) {
  MarkRows();
  MoveTo(con, 25, 75);
  // From column 75 the text would need column 84. Row 25 has no row below it, so rows 1 to 24
  // scroll and the text lands on row 24.
  PrintText(con, "0123456789");
  // Row 25 keeps its marks; the blank at the end is column 80, which MarkRows leaves out.
  EXPECT_EQ(RowText(con.screen, 25, 74, 80), "555555 ");
  EXPECT_EQ(RowText(con.screen, 24, 1, 11), "0123456789 ");
  EXPECT_EQ(RowText(con.screen, 23, 1, 3), "444");
  EXPECT_EQ(con.cursor, (Position{24, 11}));

  MoveTo(con, 25, 1);
  PrintText(con, "z", true);
  EXPECT_EQ(con.cursor, (Position{24, 1}));
  // The "z" itself stays on row 25, since a single character fits there. Its line end scrolls once
  // more and carries the digits from row 24 to row 23.
  EXPECT_EQ(RowText(con.screen, 25, 1, 3), "z55");
  EXPECT_EQ(RowText(con.screen, 23, 1, 3), "012");
}

struct ColorCase {
  int fg;
  int bg;  // -1: keep the background
  int shownFg;
  bool blink;
  int shownBg;
};

// GoogleTest finds this overload through the parameter's type and uses it in failure messages.
void PrintTo(const ColorCase& c, std::ostream* out) {
  *out << "fg " << c.fg << " bg " << c.bg;
}

struct PrintedColor : PrintFixture, ::testing::WithParamInterface<ColorCase> {};

TEST_P(PrintedColor, GivesTheCellItsAttribute) {
  const ColorCase& c = GetParam();
  // A negative background selects the call with one colour, which leaves the console's background
  // alone; on a fresh console that is 0.
  if (c.bg < 0) {
    SetColor(con, c.fg);
  } else {
    SetColor(con, c.fg, c.bg);
  }
  PrintText(con, "x");
  const Attribute attr = con.screen.At(1, 1).attr;
  EXPECT_EQ(attr.Foreground(), c.shownFg);
  EXPECT_EQ(attr.Blink(), c.blink);
  EXPECT_EQ(attr.Background(), c.shownBg);
}

// A foreground from 16 up is the colour plus blinking: 28 gives 28 - 16 = 12 with blink. A
// background above 7 loses 8: 9 shows as 1 and 15 as 7.
INSTANTIATE_TEST_SUITE_P(Table, PrintedColor,
                         ::testing::Values(ColorCase{7, -1, 7, false, 0}, ColorCase{28, -1, 12, true, 0},
                                           ColorCase{3, 0, 3, false, 0}, ColorCase{15, 9, 15, false, 1},
                                           ColorCase{31, 15, 15, true, 7}, ColorCase{16, 8, 0, true, 0},
                                           ColorCase{14, 1, 14, false, 1}, ColorCase{12, 7, 12, false, 7}),
                         [](const auto& info) {
                           const ColorCase& c = info.param;
                           // A test name may hold only letters, digits and underscores, so -1 is
                           // written as KeepsBg instead of as a number.
                           return "Fg" + std::to_string(c.fg) +
                                  (c.bg < 0 ? std::string("KeepsBg") : "Bg" + std::to_string(c.bg));
                         });

// 28 is light red blinking (s); a background shows in a row of its own.
TEST_F(PrintFixture, BlinkingLightRedAndABackgroundInAPicture) {
  MoveTo(con, 2, 3);
  SetColor(con, 28);
  PrintText(con, "Hi there");
  SetColor(con, 15, 1);
  PrintText(con, " X");
  // The eight s digits stand under columns 3 to 10. The ff and the 11 stand under columns 11 and
  // 12, the blank and the X printed in colour 15 on background 1.
  EXPECT_TRUE(test::ShowsPicture(con.screen, {.top = 1, .left = 1, .bottom = 3, .right = 20}, R"(


  Hi there X
  ssssssssff
          11
)"));
  // One colour digit off, or the background row missing, is a different
  // picture.
  EXPECT_FALSE(test::ShowsPicture(con.screen, {.top = 2, .left = 1, .bottom = 2, .right = 20}, R"(
  Hi there X
  sssssssscf
          11
)"));
  EXPECT_FALSE(test::ShowsPicture(con.screen, {.top = 2, .left = 1, .bottom = 2, .right = 20}, R"(
  Hi there X
  ssssssssff
)"));
}

TEST_F(PrintFixture, ForegroundAloneKeepsTheBackground) {
  SetColor(con, 28, 2);
  // The second call names only a foreground, so the 2 from the call before has to survive it.
  SetColor(con, 10);
  PrintText(con, "x");
  EXPECT_EQ(test::ForegroundAt(con.screen, 1, 1), 10);
  EXPECT_EQ(test::BackgroundAt(con.screen, 1, 1), 2);
}

TEST_F(PrintFixture, ClearScreenBlanksAllRowsInTheCurrentColorsAndHomesTheCursor) {
  // Marks the rows first, so that blank rows afterwards, row 25 among them, can only come from the
  // clearing.
  MarkRows();
  SetColor(con, 14, 1);
  ClearScreen(con);
  EXPECT_EQ(con.cursor, (Position{1, 1}));
  for (int row = 1; row <= kScreenRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(RowText(con.screen, row), std::string(80, ' '));
    EXPECT_EQ(test::BackgroundAt(con.screen, row, 80), 1);
    EXPECT_EQ(test::ForegroundAt(con.screen, row, 1), 14);
  }
}

TEST_F(PrintFixture, PollKeyShowsTheScreenAndNeverWaits) {
  PrintText(con, "hello");
  EXPECT_EQ(PollKey(con), "");
  EXPECT_EQ(RowText(term.shown, 1, 1, 5), "hello");
  test::TypeKey(term, "q");
  EXPECT_EQ(PollKey(con), "q");
  // Each PollKey made one read with a timeout of 0, whether a key was queued or not.
  EXPECT_EQ(term.timeouts, (std::vector<int>{0, 0}));
}

TEST_F(PrintFixture, PollKeyPassesOverAPasteToTheKeyAfterIt) {
  test::InputPaste(term, "pasted", false);
  EXPECT_EQ(PollKey(con), "");
  test::InputPaste(term, "pasted", true);
  test::TypeKey(term, NamedKey(KeyName::F1));
  // Built from single characters because a string made from a literal would end at the zero byte.
  // F1 is a zero byte followed by 59.
  EXPECT_EQ(PollKey(con), std::string({'\0', 59}));
  EXPECT_TRUE(term.input.empty());
}

struct ClockCase {
  LocalTime time;
  std::string today;
  std::string now;
};

void PrintTo(const ClockCase& c, std::ostream* out) {
  *out << c.today << " " << c.now;
}

struct ClockTexts : ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTexts, GiveTheDateAndTheTimeOfDay) {
  const ClockCase& c = GetParam();
  const Clock clock{[&c] { return c.time; }};
  EXPECT_EQ(TodayText(clock), c.today);
  EXPECT_EQ(TimeText(clock), c.now);
}

// Month, day and the time parts are padded to two digits and the year to four, so year 999 reads
// 0999. The 999 in the last field of the second case must not change the time text.
INSTANTIATE_TEST_SUITE_P(Table, ClockTexts,
                         ::testing::Values(ClockCase{{2026, 12, 22, 13, 45, 7, 0}, "12-22-2026", "13:45:07"},
                                           ClockCase{{2027, 1, 5, 0, 5, 0, 999}, "01-05-2027", "00:05:00"},
                                           ClockCase{{2000, 2, 29, 23, 59, 59, 0}, "02-29-2000", "23:59:59"},
                                           ClockCase{{999, 10, 1, 9, 3, 30, 0}, "10-01-0999", "09:03:30"}),
                         [](const auto& info) {
                           // Dates and times contain dashes, colons and blanks, which a test name
                           // may not hold, so the text goes through TestNameOf.
                           return test::TestNameOf("on " + info.param.today + " at " + info.param.now);
                         });

}  // namespace
}  // namespace hued
