// The help screens through the real program: "?" and F1 on the main menu
// and in the viewer show every key of that screen and the edit screen's
// keys, in the program's colours; any key, even one that would act on the
// screen below, goes back to that screen as it was. The expected screens
// are written out here row by row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_e2e_support.hpp"

namespace hued::e2e {
namespace {

using Row = std::vector<std::pair<int, std::string>>;

// Rows 3 to 25 of each help screen; rows 1 and 2 hold the clock panels and
// the title, checked between the panels.
const std::vector<Row> kEditRows = {
    {{10, "In the edit screen (E in the viewer):"}},
    {},
    {{10, "(H) - Retype the handle"}, {50, "(A) - Switch Active"}},
    {{10, "(C) - Retype the ColorKode"}, {50, "(L) - Retype the date"}},
    {{10, "(Q) - Save your changes"}, {50, "(Ctrl+Z) - Suspend HUED"}},
};

// ExpectHelpScreen looks up screen row r at index r - 3, so the result must hold exactly 23 rows:
// ten listed here (3 to 12), five from kEditRows (13 to 17) and eight from the loop (18 to 25). A
// key row added here has to replace a blank one, or the rows below it shift.
std::vector<Row> MainMenuHelpRows() {
  std::vector<Row> rows = {
      {},                                                                     // 3
      {{10, "(V) - Edit the HUE listing"}},                                   // 4
      {{10, "(W) - Wipe the old HUE listing and create a new HUE listing"}},  // 5
      {{10, "(Q) - Quit to DOS"}},                                            // 6
      {{10, "(? or F1) - Show this help"}},                                   // 7
      {{10, "(Ctrl+Z) - Suspend HUED"}},                                      // 8
      {},
      {},
      {},
      {},  // 9-12
  };
  rows.insert(rows.end(), kEditRows.begin(), kEditRows.end());  // 13-17
  for (int row = 18; row <= 25; ++row)
    rows.push_back(row == 23 ? Row{{29, "Press any key to go back"}} : Row{});
  return rows;
}

// Padded to ten rows like the main menu's list, so that the edit keys begin at row 13 on both
// screens and one set of colour checks fits both.
std::vector<Row> ViewerHelpRows() {
  std::vector<Row> rows = {
      {},                                                                       // 3
      {{10, "([) - Back a record"}, {50, "(]) - Forward a record"}},            // 4
      {{10, "(A) - Add a record"}, {50, "(D) - Delete this record"}},           // 5
      {{10, "(E) - Edit this record"}, {50, "(Q) - Quit to the main menu"}},    // 6
      {{10, "(Home) - First record"}, {50, "(End) - Last record"}},             // 7
      {{10, "(PgUp) - Back 10 records"}, {50, "(PgDn) - Forward 10 records"}},  // 8
      {{10, "(G) - Go to a record"}, {50, "(/) - Find a handle"}},              // 9
      {{10, "(N) - Find the next match"}, {50, "(? or F1) - Show this help"}},  // 10
      {{10, "(Ctrl+Z) - Suspend HUED"}},                                        // 11
      {},                                                                       // 12
  };
  rows.insert(rows.end(), kEditRows.begin(), kEditRows.end());  // 13-17
  for (int row = 18; row <= 25; ++row)
    rows.push_back(row == 23 ? Row{{29, "Press any key to go back"}} : Row{});
  return rows;
}

enum class Screen { MainMenu, Viewer };

struct HelpCase {
  const char* name;
  Screen screen;
  bool f1;            // F1, else "?"
  std::string leave;  // the key that goes back
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failures instead of the struct's bytes.
void PrintTo(const HelpCase& c, std::ostream* out) {
  *out << c.name;
}

void ExpectCellColor(const PtySession& session, int row, int col, int pcColor) {
  const ScreenCell cell = CellAt(session, row, col);
  EXPECT_EQ(cell.fg, PaletteOf(pcColor)) << "row " << row << ", column " << col;
  EXPECT_EQ(cell.bg, 0) << "row " << row << ", column " << col;
}

// Reads the screen as it stands, without waiting, so the caller must have seen the hint in row 23
// first.
void ExpectHelpScreen(const PtySession& session, Screen screen) {
  const bool menu = screen == Screen::MainMenu;
  const std::string title = menu ? "Keys of the Main Menu" : "Keys of the Record Viewer";
  const int titleCol = menu ? 31 : 28;
  // Columns 13 to 66 are 54 characters, and column 13 is offset 12 in the row's string. The menu's
  // 21-character title fills columns 31 to 51, so the blanks on both sides of it are compared too.
  EXPECT_EQ(RowText(session, 2, 13, 66), RowOf({{titleCol, title}}).substr(12, 54));
  const std::vector<Row> rows = menu ? MainMenuHelpRows() : ViewerHelpRows();
  for (int row = 3; row <= 25; ++row) {
    EXPECT_EQ(RowText(session, row), RowOf(rows[static_cast<size_t>(row - 3)])) << "row " << row;
  }
  ExpectCellColor(session, 2, titleCol, 15);
  // One item's five pieces, a heading and the hint.
  ExpectCellColor(session, 4, 10, 3);
  // Row 4 starts with a one-character key on both screens, "(V) - Edit" or "([) - Back", so the
  // same columns meet the same pieces: brackets at 10 and 12, the key at 11, the dash at 14 and
  // the text from 16.
  ExpectCellColor(session, 4, 11, 11);
  ExpectCellColor(session, 4, 12, 3);
  ExpectCellColor(session, 4, 14, 1);
  ExpectCellColor(session, 4, 16, 9);
  // The A of "(A) - Switch Active", which checks a key in the right-hand column.
  ExpectCellColor(session, 15, 51, 11);
  ExpectCellColor(session, 13, 10, 11);
  ExpectCellColor(session, 23, 29, 3);
  ExpectCellColor(session, 20, 40, 7);
  EXPECT_FALSE(session.cursorVisible);
}

class HelpScreens : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpScreens, ListEveryKeyAndAnyKeyGoesBackToTheSameScreen) {
  const HelpCase& c = GetParam();
  ListingDir dir(NumberedHandles(3));
  std::unique_ptr<PtySession> session;
  if (c.screen == Screen::MainMenu) {
    session = StartProgram(dir);
    ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  } else {
    session = StartInViewer(dir);
    // Record 2 of 3 has a neighbour on either side, so a "]" that leaked through the help, or a
    // viewer reopened at record 1, would show.
    SendBytes(*session, "]");
    ASSERT_TRUE(WaitForRecord(*session, 2, 3));
  }
  // Taken before the help opens; the clock rows are left out because their text may change in the
  // meantime.
  const std::vector<std::string> before = [&] {
    std::vector<std::string> rows;
    for (int row = 3; row <= 25; ++row) rows.push_back(RowText(*session, row));
    return rows;
  }();

  if (c.f1) {
    // The macro yields a plain integer, which C++ does not convert to the enum without a cast.
    SendKey(*session, static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
  } else {
    SendBytes(*session, "?");
  }
  ASSERT_TRUE(WaitForText(*session, "Press any key to go back")) << ScreenText(*session);
  ExpectHelpScreen(*session, c.screen);

  SendBytes(*session, c.leave);
  // Without this wait the rows below could still be read from the help screen.
  ASSERT_TRUE(WaitUntil(*session, [&] { return !ScreenContains(*session, "Press any key"); }))
      << ScreenText(*session);
  for (int row = 3; row <= 25; ++row) {
    EXPECT_EQ(RowText(*session, row), before[static_cast<size_t>(row - 3)]) << "row " << row;
  }
  // Leaving from the viewer takes two "q" keys, and the menu must be up before the second is sent.
  if (c.screen == Screen::Viewer) {
    EXPECT_TRUE(ShowsRecord(*session, 2, 3));
    SendBytes(*session, "q");
    ASSERT_TRUE(WaitForText(*session, "(Q) - Quit to DOS")) << ScreenText(*session);
  }
  SendBytes(*session, "q");
  EXPECT_EQ(WaitForExit(*session), 0);
}

// "q" and "v" at the menu and "]" and "q" in the viewer are commands there, so a leaked key would
// change the screen or end the program; "x" is not among the menu's listed keys.
INSTANTIATE_TEST_SUITE_P(BothScreens, HelpScreens,
                         ::testing::Values(HelpCase{"MainMenuQuestionMark", Screen::MainMenu, false, "x"},
                                           HelpCase{"MainMenuF1", Screen::MainMenu, true, "q"},
                                           HelpCase{"MainMenuF1LeftWithV", Screen::MainMenu, true, "v"},
                                           HelpCase{"ViewerQuestionMark", Screen::Viewer, false, "]"},
                                           HelpCase{"ViewerF1", Screen::Viewer, true, "q"}),
                         [](const ::testing::TestParamInfo<HelpCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hued::e2e
