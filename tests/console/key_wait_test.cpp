// The clock and date panels and the key wait: the panel texts, places and
// colours for a table of times, and the waits WaitKey asks the device for.

#include "console/key_wait.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/pc_keys.hpp"
#include "kit/scripted_terminal.hpp"

namespace hued {
namespace {

using test::ForegroundAt;
using test::RowText;

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct ClockFixture : ::testing::Test {
  test::ScriptedTerminal term;
  // Must stay declared after term: members are initialized in declaration order, and the console
  // is built from the terminal.
  Console con = test::MakeConsole(term);

  // Sets the time of day and leaves the date alone, so tests that use it keep the scripted date,
  // 12-22-2026.
  void SetTime(int hour, int minute, int second = 0, int millisecond = 0) {
    term.time.hour = hour;
    term.time.minute = minute;
    term.time.second = second;
    term.time.millisecond = millisecond;
  }
};

struct PanelCase {
  int hour;
  int minute;
  // Starts with the blank that follows the left border, so its length counts that cell too.
  std::string timeText;
};

void PrintTo(const PanelCase& c, std::ostream* out) {
  *out << "[" << c.timeText << "]";
}

// WithParamInterface adds the parameter without a second testing::Test base, since ClockFixture
// already has one.
struct TimePanel : ClockFixture, ::testing::WithParamInterface<PanelCase> {};

TEST_P(TimePanel, ShowsTheTwelveHourClockInItsColors) {
  const PanelCase& c = GetParam();
  SetTime(c.hour, c.minute, 42);
  // Colours unlike the panel's own, so that a panel drawn in the console's current colours would
  // fail the checks below.
  SetColor(con, 14, 1);
  ClearScreen(con);
  DrawClock(con);
  const int length = static_cast<int>(c.timeText.size());
  // The three extra cells are two borders and the blank before the right one. For " 12:05 AM" the
  // length is 9 and the width 12: text in columns 2 to 10, blank in 11, border in 12. The size can
  // serve as a cell count because the time text is plain ASCII.
  const int width = length + 3;
  EXPECT_EQ(RowText(con.screen, 1, 1, width + 1), "│" + c.timeText + " │ ");
  EXPECT_EQ(RowText(con.screen, 2, 1, width + 1), "└" + Repeat("─", length + 1) + "┘ ");
  EXPECT_EQ(ForegroundAt(con.screen, 1, 1), 3);
  for (int col = 2; col <= length + 1; ++col) EXPECT_EQ(ForegroundAt(con.screen, 1, col), 11) << col;
  // The blank before the right border belongs to the frame's colour, not to the text's.
  EXPECT_EQ(ForegroundAt(con.screen, 1, width - 1), 3);
  EXPECT_EQ(ForegroundAt(con.screen, 1, width), 3);
  for (int col = 1; col <= width; ++col) {
    EXPECT_EQ(ForegroundAt(con.screen, 2, col), 3) << col;
    EXPECT_EQ(test::BackgroundAt(con.screen, 1, col), 0) << col;
    EXPECT_EQ(test::BackgroundAt(con.screen, 2, col), 0) << col;
  }
  // Cells beside the panel keep the cleared screen's colours.
  EXPECT_EQ(test::BackgroundAt(con.screen, 1, width + 1), 1);
}

// The rows sit at the turns of the twelve-hour clock: hour 0 reads 12 AM, hour 12 reads 12 PM and
// 13 reads 1 PM. Minutes keep two digits, hours do not.
INSTANTIATE_TEST_SUITE_P(Table, TimePanel,
                         ::testing::Values(PanelCase{0, 5, " 12:05 AM"}, PanelCase{9, 30, " 9:30 AM"},
                                           PanelCase{12, 0, " 12:00 PM"}, PanelCase{13, 45, " 1:45 PM"},
                                           PanelCase{23, 59, " 11:59 PM"}, PanelCase{11, 59, " 11:59 AM"},
                                           PanelCase{1, 0, " 1:00 AM"}, PanelCase{22, 10, " 10:10 PM"}),
                         [](const auto& info) {
                           // Test names may not contain a colon, hence the h between hour and
                           // minute, as in At9h30.
                           return "At" + std::to_string(info.param.hour) + "h" +
                                  std::to_string(info.param.minute);
                         });

TEST_F(ClockFixture, DatePanelSpansColumns67To80InItsColors) {
  ClearScreen(con);
  DrawClock(con);
  EXPECT_EQ(RowText(con.screen, 1, 66, 80), " │ 12-22-2026 │");
  EXPECT_EQ(RowText(con.screen, 2, 66, 80), " └" + Repeat("─", 12) + "┘");
  for (int col = 67; col <= 80; ++col) {
    // The ten characters of the date fill columns 69 to 78, between a blank and a border on either
    // side.
    const bool dateDigit = col >= 69 && col <= 78;
    EXPECT_EQ(ForegroundAt(con.screen, 1, col), dateDigit ? 11 : 3) << col;
    EXPECT_EQ(ForegroundAt(con.screen, 2, col), 3) << col;
    EXPECT_EQ(test::BackgroundAt(con.screen, 1, col), 0) << col;
  }
}

TEST_F(ClockFixture, PanelsNeverScrollAndLeaveColorsThreeOnZero) {
  // The marks start in column 20, clear of both panels, so a scroll would show as a row number in
  // the wrong place.
  for (int row = 1; row <= kScreenRows; ++row) {
    MoveTo(con, row, 20);
    PrintText(con, "row " + std::to_string(row));
  }
  SetColor(con, 28, 5);
  DrawClock(con);
  for (int row = 1; row <= kScreenRows; ++row) {
    // Padding before the cut gives seven characters for one-digit and two-digit rows alike: "row
    // 1" gets two blanks, "row 10" one.
    EXPECT_EQ(RowText(con.screen, row, 20, 26), ("row " + std::to_string(row) + "   ").substr(0, 7)) << row;
  }
  EXPECT_EQ(RowText(con.screen, 3), Repeat(" ", 19) + "row 3" + Repeat(" ", 56));
  EXPECT_EQ(con.foreground, 3);
  EXPECT_EQ(con.background, 0);
  // The cursor is left at the start of the row just under the panels.
  EXPECT_EQ(con.cursor, (Position{3, 1}));
}

TEST_F(ClockFixture, SingleDigitMonthAndDayKeepTheirZeros) {
  term.time = LocalTime{2027, 1, 5, 0, 5, 0, 0};
  DrawClock(con);
  EXPECT_EQ(RowText(con.screen, 1, 67, 80), "│ 01-05-2027 │");
  EXPECT_EQ(RowText(con.screen, 1, 1, 12), "│ 12:05 AM │");
}

// Looked up by index in the Keys instantiation below, so both lists need the same length and
// order.
const std::vector<std::string> kTypedKeyNames = {"UpperA", "LowerQ", "F1", "Esc"};

struct TypedKey : ClockFixture, ::testing::WithParamInterface<std::string> {};

TEST_P(TypedKey, WaitKeyReturnsTheFirstKeyAsTypedAfterShowingThePanels) {
  const std::string& typed = GetParam();
  test::TypeKey(term, typed);
  SetColor(con, 12, 4);
  EXPECT_EQ(WaitKey(con), typed);
  EXPECT_EQ(RowText(term.shown, 1, 1, 11), "│ 1:45 PM │");
  EXPECT_EQ(RowText(term.shown, 1, 67, 80), "│ 12-22-2026 │");
  EXPECT_EQ(term.cursor.shape, CursorShape::Hidden);
  EXPECT_EQ(con.foreground, 3);
  EXPECT_EQ(con.background, 0);
  // The one queued key is used up by the call.
  EXPECT_TRUE(term.input.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedKey,
                         ::testing::Values("A", "q", key::Extended(key::kF1), std::string(1, key::kEsc)),
                         [](const auto& info) { return kTypedKeyNames[info.index]; });

struct WaitCase {
  int second;
  int millisecond;
  int timeoutMs;
};

void PrintTo(const WaitCase& c, std::ostream* out) {
  *out << c.second << "." << c.millisecond;
}

struct WaitUntilTheNextMinute : ClockFixture, ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitUntilTheNextMinute, AsksTheDeviceForTheRestOfTheMinute) {
  const WaitCase& c = GetParam();
  SetTime(13, 45, c.second, c.millisecond);
  test::TypeKey(term, "x");
  WaitKey(con);
  // Comparing the whole vector also proves that there was just one wait.
  EXPECT_EQ(term.timeouts, (std::vector<int>{c.timeoutMs}));
}

// The wait is 60000 less the milliseconds already gone: at 20.250 seconds, 60000 - 20250 = 39750.
// The last two rows go out of range and match a second held to 59 and a millisecond held to 999,
// so the timeout stays above zero.
INSTANTIATE_TEST_SUITE_P(Table, WaitUntilTheNextMinute,
                         ::testing::Values(WaitCase{0, 0, 60000}, WaitCase{20, 250, 39750},
                                           WaitCase{59, 0, 1000}, WaitCase{59, 999, 1},
                                           WaitCase{30, 1, 29999}, WaitCase{60, 500, 500},
                                           WaitCase{59, 1500, 1}),
                         [](const auto& info) {
                           return "At" + std::to_string(info.param.second) + "s" +
                                  std::to_string(info.param.millisecond) + "ms";
                         });

TEST_F(ClockFixture, EachTimeoutRedrawsThePanelsAndWaitsAgain) {
  term.clockFollowsWaits = true;
  SetTime(13, 45, 20, 250);
  term.input.clear();
  // An empty text stands for a wait that runs out. The clock goes from 13:45:20.250 to 13:46 after
  // 39750 ms and to 13:47 after 60000 more, where k ends the third wait.
  for (const char* key : {"", "", "k"}) test::TypeKey(term, key);
  EXPECT_EQ(WaitKey(con), "k");
  EXPECT_EQ(term.timeouts, (std::vector<int>{39750, 60000, 60000}));
  EXPECT_EQ(term.shows, 3);
  EXPECT_EQ(RowText(term.shown, 1, 1, 11), "│ 1:47 PM │");
}

// A paste or a refused byte is no key: the wait goes on, drawing the panels
// again before it asks the device once more.
TEST_F(ClockFixture, PastesAndRefusedInputAreNoKeys) {
  // The pasted text is itself a letter, so a wait that took it for a key would return q.
  test::InputPaste(term, "q", false);
  test::InputRefusal(term);
  test::TypeKeys(term, "k");
  EXPECT_EQ(WaitKey(con), "k");
  EXPECT_EQ(term.timeouts.size(), 3u);
  EXPECT_EQ(term.shows, 3);
  EXPECT_TRUE(term.input.empty());
}

TEST_F(ClockFixture, PanelsFollowTheClockIntoTheNextYear) {
  term.clockFollowsWaits = true;
  // Thirty seconds before the new year. The first call ends on its key with the clock unmoved; in
  // the second the timeout carries it to midnight, and the next wait is a full minute.
  term.time = LocalTime{2026, 12, 31, 23, 59, 30, 0};
  SetColor(con, 7, 0);
  ClearScreen(con);
  test::TypeKeys(term, "a");
  WaitKey(con);
  EXPECT_EQ(RowText(term.shown, 1, 1, 13), "│ 11:59 PM │ ");
  term.input.clear();
  for (const char* key : {"", "b"}) test::TypeKey(term, key);
  WaitKey(con);
  EXPECT_EQ(RowText(term.shown, 1, 1, 13), "│ 12:00 AM │ ");
  EXPECT_EQ(RowText(term.shown, 1, 67, 80), "│ 01-01-2027 │");
  EXPECT_EQ(term.timeouts.back(), 60000);
}

TEST_F(ClockFixture, ShorterTimeTextOverwritesTheLongerOneOnlyWhereItReaches) {
  // 12:59 PM to 1:00 PM: the panel narrows by one cell; what the wider
  // panel left in column 12 is not the panel's to erase.
  term.clockFollowsWaits = true;
  // The first wait lasts one second, which takes the clock to 1:00 PM.
  SetTime(12, 59, 59, 0);
  term.input.clear();
  for (const char* key : {"", "x"}) test::TypeKey(term, key);
  WaitKey(con);
  EXPECT_EQ(RowText(term.shown, 1, 1, 12), "│ 1:00 PM ││");
  EXPECT_EQ(RowText(term.shown, 2, 1, 12), "└─────────┘┘");
}

TEST_F(ClockFixture, OneReadingPerWakeKeepsPanelAndWaitInAgreement) {
  // The minute ends between two readings of the clock: the panel must not
  // show the old minute while the wait runs for a whole new one.
  int readings = 0;
  con.clock = Clock{[&readings] {
    ++readings;
    return readings == 1 ? LocalTime{2026, 12, 22, 13, 0, 59, 999} : LocalTime{2026, 12, 22, 13, 1, 0, 1};
  }};
  test::TypeKeys(term, "k");
  WaitKey(con);
  EXPECT_EQ(RowText(term.shown, 1, 1, 11), "│ 1:00 PM │");
  // One millisecond is what remains by the first reading; a wait worked out from the second would
  // be 59999.
  EXPECT_EQ(term.timeouts, (std::vector<int>{1}));
}

}  // namespace
}  // namespace hued
