// The real program in a pseudo-terminal: the main menu as the terminal shows
// it (glyphs and colours of the title box, banner, choices and clock panels),
// keys that redraw it, and Quit leaving the closing line in the terminal with
// exit status 0, on each common terminal type.

#include <gtest/gtest.h>

#include <string>

#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

// Runs the program in a pseudo-terminal and compares the emulated screen, cell by cell, with the
// menu and closing line it should show. Each test builds its options with MenuOptions, starts a
// session, waits until the menu is drawn, and only then reads the screen. Layout checks give
// colours as PC numbers, which ExpectedLook turns into what the terminal type in use can show.
// Quitting comes last: the exit status must be collected before the closing line is read, since
// that line appears on the restored screen.
constexpr const char* kFixedStart = "@2026-12-22 13:45:00";

// What the terminal should show for PC colours fg on bg: palette numbers
// (PC 1 is blue, palette 4) and, with eight colours, bright as bold.
struct Look {
  int fg;
  int bg;
  bool bold;
};

// PC colours count blue as 1 and red as 4, the palette the other way round, so kPalette swaps 1
// with 4 and 3 with 6. Bit 8 of the foreground means bright. PC 9 becomes palette 4 + 8 = 12 with
// 16 colours, but palette 4 with bold set when there are 8. The background loses bit 8 in both
// cases.
Look ExpectedLook(int pcFg, int pcBg, int colours) {
  constexpr int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (colours >= 16) return {kPalette[pcFg & 7] + ((pcFg & 8) ? 8 : 0), kPalette[pcBg & 7], false};
  return {kPalette[pcFg & 7], kPalette[pcBg & 7], (pcFg & 8) != 0};
}

void ExpectCell(const PtySession& session, int row, int col, const std::string& glyph, int pcFg, int pcBg,
                int colours) {
  // Many cells are checked from the same helper, so the trace is what tells a failure at one cell
  // from a failure at another.
  SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
  const ScreenCell cell = CellAt(session, row, col);
  const Look look = ExpectedLook(pcFg, pcBg, colours);
  EXPECT_EQ(cell.text, glyph);
  EXPECT_EQ(cell.fg, look.fg);
  EXPECT_EQ(cell.bg, look.bg);
  EXPECT_EQ(cell.bold, look.bold);
  EXPECT_FALSE(cell.reverse);
}

// The glyphs are several bytes long in UTF-8, so std::string's count-and-char constructor cannot
// build these runs.
std::string Repeat(const std::string& glyph, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += glyph;
  return text;
}

SessionOptions MenuOptions(const std::string& term, int rows = 25, int cols = 80) {
  SessionOptions options;
  options.binary = HUED_BINARY;
  options.term = term;
  options.rows = rows;
  options.cols = cols;
  // The leading "@" makes libfaketime start the clock at that time and let it run on. Starting at
  // second 00 leaves a full minute before the clock panel changes.
  if (!FakeTimeLibrary().empty()) options.fakeTime = kFixedStart;
  return options;
}

// Needs the title, the last choice and the end of the date panel together, so that the layout is
// not read from a half-drawn screen. The year must agree with kFixedStart.
bool MenuDrawn(const PtySession& session) {
  return ScreenContains(session, "(Q) - Quit to DOS") && ScreenContains(session, "Main Menu") &&
         ScreenContains(session, "-2026 │");
}

void ExpectMenuLayout(const PtySession& session, int colours) {
  EXPECT_EQ(RowText(session, 2, 36, 44), "Main Menu");
  EXPECT_EQ(RowText(session, 9, 27, 52), "(V) - Edit the HUE listing");
  EXPECT_EQ(RowText(session, 10, 13, 69), "┌" + Repeat("─", 55) + "┐");
  EXPECT_EQ(RowText(session, 11, 20, 63), "░▒▓░▒▓░▒▓░▒▓█ HUED Version 1.0 █▓▒░▓▒░▓▒░▓▒░");
  EXPECT_EQ(RowText(session, 12, 15, 67), "░▒▓░▒▓░▒▓░▒▓█ Hued Handle Color Manager █▓▒░▓▒░▓▒░▓▒░");
  // The two blanks after the name pad this text to 18 columns, the width of " HUED Version 1.0 ",
  // so both lines span columns 20 to 63.
  EXPECT_EQ(RowText(session, 13, 20, 63), "░▒▓░▒▓░▒▓░▒▓█ By Brindlemoore  █▓▒░▓▒░▓▒░▓▒░");
  EXPECT_EQ(RowText(session, 14, 13, 69), "└" + Repeat("─", 55) + "┘");
  EXPECT_EQ(RowText(session, 15, 12, 70), "(W) - Wipe the old HUE listing and create a new HUE listing");
  EXPECT_EQ(RowText(session, 23, 32, 48), "(Q) - Quit to DOS");

  ExpectCell(session, 2, 36, "M", 15, 0, colours);
  ExpectCell(session, 10, 13, "┌", 15, 0, colours);
  ExpectCell(session, 12, 69, "│", 15, 0, colours);
  // The nine pieces of the first banner line.
  ExpectCell(session, 11, 20, "░", 1, 0, colours);
  // PC 9 on 1 is the telling case with eight colours: both map to palette 4, and only bold sets
  // the glyph apart from its background.
  ExpectCell(session, 11, 23, "░", 9, 1, colours);
  ExpectCell(session, 11, 26, "░", 3, 1, colours);
  ExpectCell(session, 11, 32, "█", 11, 3, colours);
  ExpectCell(session, 11, 34, "H", 15, 0, colours);
  ExpectCell(session, 11, 51, "█", 11, 3, colours);
  ExpectCell(session, 11, 55, "▓", 3, 1, colours);
  ExpectCell(session, 11, 58, "▓", 9, 1, colours);
  ExpectCell(session, 11, 63, "░", 1, 0, colours);
  // A menu line's five pieces.
  ExpectCell(session, 9, 27, "(", 3, 0, colours);
  ExpectCell(session, 9, 28, "V", 11, 0, colours);
  ExpectCell(session, 9, 29, ")", 3, 0, colours);
  ExpectCell(session, 9, 31, "-", 1, 0, colours);
  ExpectCell(session, 9, 33, "E", 9, 0, colours);
  // A blank away from everything is painted black, not the terminal's default.
  ExpectCell(session, 20, 5, " ", 7, 0, colours);
}

void ExpectClosingLine(const PtySession& session, int colours) {
  EXPECT_FALSE(session.altScreen);
  EXPECT_EQ(RowText(session, 1, 1, 29), "Thanks for using KoVARN0Th!!!");
  // Row 2 held part of the menu's title box, so a blank row shows that nothing of the menu is left
  // behind. The 80 blanks rely on the default width in MenuOptions.
  EXPECT_EQ(RowText(session, 2), std::string(80, ' '));
  ExpectCell(session, 1, 1, "T", 11, 0, colours);
  ExpectCell(session, 1, 2, "h", 3, 0, colours);
  ExpectCell(session, 1, 8, "f", 11, 0, colours);
  ExpectCell(session, 1, 12, "u", 11, 0, colours);
  ExpectCell(session, 1, 18, "K", 7, 0, colours);
  ExpectCell(session, 1, 19, "o", 15, 0, colours);
  ExpectCell(session, 1, 20, "V", 7, 0, colours);
  ExpectCell(session, 1, 24, "0", 10, 0, colours);
  ExpectCell(session, 1, 25, "T", 7, 0, colours);
  ExpectCell(session, 1, 29, "!", 15, 0, colours);
  // The cursor must be at the start of the next row, so that whatever is printed next does not
  // join the closing line.
  const CursorPosition cursor = CursorAt(session);
  EXPECT_EQ(cursor.row, 2);
  EXPECT_EQ(cursor.col, 1);
  EXPECT_TRUE(session.cursorVisible);
}

struct TerminalCase {
  const char* term;
  int colours;
};

// GoogleTest finds this by argument-dependent lookup and prints the terminal's name for a failed
// case instead of the struct's raw bytes.
void PrintTo(const TerminalCase& terminal, std::ostream* out) {
  *out << terminal.term;
}

class TerminalTypes : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalTypes, MenuIsDrawnExactlyAndQuitLeavesTheClosingLine) {
  const TerminalCase& terminal = GetParam();
  if (!TerminfoKnows(terminal.term)) GTEST_SKIP() << "no terminfo entry for " << terminal.term;
  auto session = StartSession(MenuOptions(terminal.term));
  ASSERT_TRUE(WaitUntil(*session, [&] { return MenuDrawn(*session); })) << ScreenText(*session);
  // The linux console's terminfo entry has no alternate screen, so that type is let through either
  // way.
  EXPECT_TRUE(session->altScreen || std::string(terminal.term) == "linux");
  EXPECT_FALSE(session->cursorVisible);
  ExpectMenuLayout(*session, terminal.colours);

  SendBytes(*session, "q");
  // WaitForExit yields an optional, and an empty one is not equal to 0, so a program that has not
  // ended fails here too.
  EXPECT_EQ(WaitForExit(*session), 0);
  ExpectClosingLine(*session, terminal.colours);
}

INSTANTIATE_TEST_SUITE_P(E2e, TerminalTypes,
                         ::testing::Values(TerminalCase{"xterm-256color", 16},
                                           TerminalCase{"tmux-256color", 16}, TerminalCase{"screen", 8},
                                           TerminalCase{"linux", 8}, TerminalCase{"xterm", 8}),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in parameter
                           // names, so "xterm-256color" becomes "xterm_256color".
                           std::string name = info.param.term;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

struct MenuSession : ::testing::Test {
  void SetUp() override {
    session = StartSession(MenuOptions("xterm-256color"));
    // A fatal failure in SetUp keeps the test body from running, so the tests below can rely on a
    // drawn menu.
    ASSERT_TRUE(WaitUntil(*session, [&] { return MenuDrawn(*session); })) << ScreenText(*session);
  }
  std::unique_ptr<PtySession> session;
};

TEST_F(MenuSession, ClockAndDatePanelsHangFromTheTopCorners) {
  // The panels' text depends on the time of day, so it can be checked only with the clock set:
  // 13:45 must show as "1:45 PM", on a 12-hour clock.
  if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  EXPECT_EQ(RowText(*session, 1, 1, 11), "│ 1:45 PM │");
  EXPECT_EQ(RowText(*session, 2, 1, 11), "└" + Repeat("─", 9) + "┘");
  EXPECT_EQ(RowText(*session, 1, 67, 80), "│ 12-22-2026 │");
  EXPECT_EQ(RowText(*session, 2, 67, 80), "└" + Repeat("─", 12) + "┘");
  ExpectCell(*session, 1, 1, "│", 3, 0, 16);
  ExpectCell(*session, 1, 3, "1", 11, 0, 16);
  ExpectCell(*session, 1, 11, "│", 3, 0, 16);
  ExpectCell(*session, 1, 69, "1", 11, 0, 16);
  ExpectCell(*session, 2, 80, "┘", 3, 0, 16);
}

TEST_F(MenuSession, OtherKeysRedrawTheSameMenuAndUpperCaseQQuits) {
  const std::string before = ScreenText(*session);
  // VTERM_KEY_FUNCTION yields a plain integer, which C++ does not convert to the enum by itself.
  SendKey(*session, static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
  SendKey(*session, VTERM_KEY_RIGHT);
  SendKey(*session, VTERM_KEY_RIGHT, VTERM_MOD_CTRL);
  SendBytes(*session, "\033x");  // Alt+X
  SendBytes(*session, "z");
  SendBytes(*session, "\023");  // Ctrl+S must not stop the terminal's output
  // Output must settle first; otherwise the comparison could pass on the old screen before the
  // keys have been handled.
  ASSERT_TRUE(WaitQuiet(*session));
  // A zero timeout only polls: no status means the program is still running after all those keys.
  EXPECT_FALSE(WaitForExit(*session, std::chrono::milliseconds(0)).has_value());
  EXPECT_EQ(ScreenText(*session), before);

  SendBytes(*session, "Q");
  EXPECT_EQ(WaitForExit(*session), 0);
  ExpectClosingLine(*session, 16);
}

TEST(MenuWithoutUtf8, LineDrawingAndShadesComeFromTheTerminalsAlternateSet) {
  SessionOptions options = MenuOptions("xterm-256color");
  // In the "C" locale the program cannot write UTF-8. ExpectMenuLayout does not fit here, because
  // it wants three distinct shades.
  options.locale = "C";
  auto session = StartSession(options);
  ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  EXPECT_EQ(RowText(*session, 10, 13, 15), "┌──");
  EXPECT_EQ(RowText(*session, 14, 69, 69), "┘");
  EXPECT_EQ(RowText(*session, 11, 20, 22), "▒▒▒");  // the checkerboard stands for all shades
  EXPECT_EQ(RowText(*session, 11, 33, 50), " HUED Version 1.0 ");
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_EQ(RowText(*session, 1, 1, 29), "Thanks for using KoVARN0Th!!!");
}

// Standard error goes to a file here, so the closing line stands alone on
// the screen; the fallback is named there once the terminal is restored.
TEST(MenuOnUnknownTerminal, FallsBackToACommonTerminalType) {
  const std::string errorDir = MakeScratchDirectory();
  SessionOptions options = MenuOptions("no-such-terminal-type");
  options.errorFile = errorDir + "/stderr";
  auto session = StartSession(options);
  ASSERT_TRUE(WaitUntil(*session, [&] { return MenuDrawn(*session); })) << ScreenText(*session);
  ExpectMenuLayout(*session, 16);
  // While the menu is up the warning must be held back; the exact comparison after exit then shows
  // that it was written once, with nothing else.
  EXPECT_EQ(FileBytes(errorDir, "stderr"), "");
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
  ExpectClosingLine(*session, 16);
  EXPECT_EQ(
      FileBytes(errorDir, "stderr"),
      "hued: TERM=\"no-such-terminal-type\" has no usable terminal description; used \"xterm-256color\"\n");
  RemoveDirectory(errorDir);
}

}  // namespace
}  // namespace hued::e2e
