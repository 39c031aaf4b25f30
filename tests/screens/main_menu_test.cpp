// The main menu, its dispatch and the closing line, driven by key scripts on
// the scripted terminal with the clock at 13:45 on 12-22-2026. The listing
// lives in an empty scratch directory, so the viewer finds no files and the
// wipe flow creates them there.
//
// Color maps give one character per cell: the foreground 0-31 as a digit of
// base 32 (0-9, a-v), or the background 0-7.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cp437.hpp"
#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "kit/listing_support.hpp"
#include "kit/pc_keys.hpp"
#include "kit/scripted_terminal.hpp"
#include "listing/file_service.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"
#include "support/named_cases.hpp"
#include "support/screen_picture.hpp"

namespace hued {
namespace {

using test::PrintTo;
using test::RowText;
using test::ScreenText;

std::string ForegroundMap(const CellGrid& grid, int row) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuv";
  std::string map;
  for (int col = 1; col <= kScreenCols; ++col)
    map += kDigits[static_cast<size_t>(test::ForegroundAt(grid, row, col))];
  return map;
}

// The same with '.' for every blank, whose foreground cannot be seen.
std::string VisibleForegroundMap(const CellGrid& grid, int row) {
  std::string map = ForegroundMap(grid, row);
  for (int col = 1; col <= kScreenCols; ++col) {
    if (grid.At(row, col).ch == ' ') map[static_cast<size_t>(col - 1)] = '.';
  }
  return map;
}

std::string BackgroundMap(const CellGrid& grid, int row) {
  std::string map;
  for (int col = 1; col <= kScreenCols; ++col)
    map += static_cast<char>('0' + test::BackgroundAt(grid, row, col));
  return map;
}

// 25 blank rows with the given UTF-8 texts placed at (row, col).
struct Placed {
  int row;
  int col;
  std::string_view text;
};
std::string ScreenWith(std::initializer_list<Placed> texts) {
  std::vector<std::string> rows(kScreenRows, std::string(kScreenCols, ' '));
  for (const Placed& placed : texts) {
    const std::string bytes = Utf8ToCp437(placed.text);
    rows[static_cast<size_t>(placed.row - 1)].replace(static_cast<size_t>(placed.col - 1), bytes.size(),
                                                      bytes);
  }
  std::string screen;
  for (const std::string& row : rows) screen += Cp437ToUtf8(row) + "\n";
  return screen;
}

std::string Repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

const std::string kFrameTop = "┌" + Repeated("─", 55) + "┐";
const std::string kFrameBottom = "└" + Repeated("─", 55) + "┘";

// The whole menu screen with the panels at the given time texts.
std::string MenuScreen(std::string_view timePanel = "│ 1:45 PM │",
                       std::string_view timeEdge = "└─────────┘") {
  return ScreenWith({
      {1, 1, timePanel},
      {1, 67, "│ 12-22-2026 │"},
      {2, 1, timeEdge},
      {2, 36, "Main Menu"},
      {2, 67, "└────────────┘"},
      {9, 27, "(V) - Edit the HUE listing"},
      {10, 13, kFrameTop},
      {11, 13, "│"},
      {11, 20, "░▒▓░▒▓░▒▓░▒▓█ HUED Version 1.0 █▓▒░▓▒░▓▒░▓▒░"},
      {11, 69, "│"},
      {12, 13, "│"},
      {12, 15, "░▒▓░▒▓░▒▓░▒▓█ Hued Handle Color Manager █▓▒░▓▒░▓▒░▓▒░"},
      {12, 69, "│"},
      {13, 13, "│"},
      {13, 20, "░▒▓░▒▓░▒▓░▒▓█ By Brindlemoore  █▓▒░▓▒░▓▒░▓▒░"},
      {13, 69, "│"},
      {14, 13, kFrameBottom},
      {15, 12, "(W) - Wipe the old HUE listing and create a new HUE listing"},
      {23, 32, "(Q) - Quit to DOS"},
  });
}

struct MenuFixture : ::testing::Test {
  test::ScratchDir dir;
  test::ScriptedTerminal term;
  Console con = test::MakeConsole(term);
  Listing listing = test::ScratchListing(dir);
  Editor editor{con, listing};
  // The screen as shown at every key read, in order.
  std::vector<CellGrid> atRead;

  void SetUp() override {
    con.device.readInput = [this, read = con.device.readInput](int timeoutMs) {
      atRead.push_back(term.shown);
      return read(timeoutMs);
    };
  }
  void TearDown() override {
    // A script that ended inside the viewer leaves the listing open.
    try {
      CloseListing(listing);
    } catch (const ServiceFailure&) {
    }
  }

  // Runs the program until Quit, or until the script is used up (false).
  bool RunUntilQuit() {
    try {
      RunMainMenu(editor);
      return true;
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, test::kScriptEnded);
      return false;
    }
  }

  bool DirectoryIsEmpty() const { return std::filesystem::is_empty(dir.path); }
};

// The menu as first drawn, from a screen cleared in 7 on 0, the colours the
// program starts with; the banner lines carry a row of backgrounds.
constexpr std::string_view kFirstMenu = R"(
│ 1:45 PM │                                                       │ 12-22-2026 │
3bbbbbbbb33                                                       33bbbbbbbbbb33
└─────────┘                        Main Menu                      └────────────┘
33333333333                        fffffffff                      33333333333333












                          (V) - Edit the HUE listing
                          3b311199999999999999999999
            ┌───────────────────────────────────────────────────────┐
            fffffffffffffffffffffffffffffffffffffffffffffffffffffffff
            │      ░▒▓░▒▓░▒▓░▒▓█ HUED Version 1.0 █▓▒░▓▒░▓▒░▓▒░     │
            f      111999333bbbbffffffffffffffffffbbbb333999111     f
                      1111113333                  3333111111
            │ ░▒▓░▒▓░▒▓░▒▓█ Hued Handle Color Manager █▓▒░▓▒░▓▒░▓▒░ │
            f 111999333bbbbfffffffffffffffffffffffffffbbbb333999111 f
                 1111113333                           3333111111
            │      ░▒▓░▒▓░▒▓░▒▓█ By Brindlemoore  █▓▒░▓▒░▓▒░▓▒░     │
            f      111999333bbbbffffffffffffffffffbbbb333999111     f
                      1111113333                  3333111111
            └───────────────────────────────────────────────────────┘
            fffffffffffffffffffffffffffffffffffffffffffffffffffffffff
           (W) - Wipe the old HUE listing and create a new HUE listing
           3b311199999999999999999999999999999999999999999999999999999














                               (Q) - Quit to DOS
                               3b311199999999999
)";

TEST_F(MenuFixture, MenuScreenIsExactInTextAndColor) {
  test::TypeKeys(term, "x");
  EXPECT_EQ(ShowMainMenu(editor), "x");
  EXPECT_TRUE(test::ShowsPicture(con.screen, test::kWholeScreen, kFirstMenu));
  EXPECT_TRUE(test::ShowsPicture(term.shown, test::kWholeScreen, kFirstMenu));
  // The panels leave 3 on 0 for whoever prints next.
  EXPECT_EQ(con.foreground, 3);
  EXPECT_EQ(con.background, 0);
}

struct KeyCase {
  const char* name;
  std::string typed;
  std::string returned;
};

struct MenuKey : MenuFixture, ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKey, KeyComesBackLowerCasedInAsciiOnly) {
  test::TypeKey(term, GetParam().typed);
  EXPECT_EQ(ShowMainMenu(editor), GetParam().returned);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKey,
    ::testing::Values(KeyCase{"UpperV", "V", "v"}, KeyCase{"LowerW", "w", "w"}, KeyCase{"UpperQ", "Q", "q"},
                      KeyCase{"UpperZ", "Z", "z"}, KeyCase{"Digit", "1", "1"},
                      KeyCase{"UmlautStays", "\x8E", "\x8E"},  // Ä
                      KeyCase{"UpScan72IsH", key::Extended(key::kUp), std::string{'\0', 'h'}},
                      KeyCase{"F1Scan59IsSemicolon", key::Extended(key::kF1), key::Extended(key::kF1)}),
    test::ByName{});

struct Choice {
  const char* name;
  std::string_view key;
  std::string_view seenNext;  // a text on the screen at the next key read
};

struct MenuChoice : MenuFixture, ::testing::WithParamInterface<Choice> {};

TEST_P(MenuChoice, UpperAndLowerCaseChoicesActAlike) {
  test::TypeKeys(term, GetParam().key);
  EXPECT_FALSE(RunUntilQuit());
  ASSERT_EQ(atRead.size(), 2u);
  EXPECT_EQ(ScreenText(atRead[0]), MenuScreen());
  EXPECT_NE(ScreenText(atRead[1]).find(GetParam().seenNext), std::string::npos) << ScreenText(atRead[1]);
}

INSTANTIATE_TEST_SUITE_P(ViewerAndWipe, MenuChoice,
                         ::testing::Values(Choice{"ViewLower", "v", "HUE.IDX NOT FOUND!"},
                                           Choice{"ViewUpper", "V", "HUE.IDX NOT FOUND!"},
                                           Choice{"WipeLower", "w", "HUEs WIPED!"},
                                           Choice{"WipeUpper", "W", "HUEs WIPED!"}),
                         test::ByName{});

TEST_F(MenuFixture, KeysTypedBeforeTheFirstMenuWasShownAreDiscardedOnceAndOnlyThen) {
  test::TypeKeys(term, "xxq");
  int discards = 0;
  int showsAtDiscard = -1;
  con.device.discardInput = [&] {
    ++discards;
    showsAtDiscard = term.shows;
  };
  ASSERT_TRUE(RunUntilQuit());
  EXPECT_EQ(discards, 1);        // not again when "x" redraws the menu
  EXPECT_EQ(showsAtDiscard, 0);  // before the first menu reached the screen
}

// The operator answers the menu the moment it first appears: that key is
// the first choice, while what was typed before it is gone.
TEST_F(MenuFixture, AKeyPressedAsTheFirstMenuAppearsIsTaken) {
  test::TypeKeys(term, "w");
  con.device.discardInput = [&] { term.input.clear(); };
  con.device.show = [&, show = con.device.show](const CellGrid& grid, CursorView cursor) {
    show(grid, cursor);
    if (term.shows == 1) test::TypeKeys(term, "q");
  };
  ASSERT_TRUE(RunUntilQuit());
  ASSERT_FALSE(atRead.empty());
  EXPECT_EQ(ScreenText(atRead[0]), MenuScreen());
  EXPECT_EQ(RowText(con.screen, 1, 1, 29), "Thanks for using KoVARN0Th!!!");
  EXPECT_TRUE(DirectoryIsEmpty());
}

struct MenuQuit : MenuFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(MenuQuit, QuitInEitherCaseEndsTheProgram) {
  test::TypeKeys(term, GetParam());
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_EQ(RowText(con.screen, 1, 1, 29), "Thanks for using KoVARN0Th!!!");
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuQuit, ::testing::Values("q", "Q"),
                         [](const auto& info) { return std::string(info.param) == "q" ? "Lower" : "Upper"; });

TEST_F(MenuFixture, FunctionAndCursorKeysRedrawTheSameMenuAndTouchNothing) {
  editor.CurrentRecord = 9;
  test::TypeKey(term, key::Extended(key::kF11));
  test::TypeKey(term, key::Extended(key::kUp));
  test::TypeKey(term, key::Extended(key::kDel));
  test::TypeKeys(term, "x");
  EXPECT_FALSE(RunUntilQuit());
  ASSERT_EQ(atRead.size(), 5u);
  for (size_t read = 0; read < atRead.size(); ++read) {
    SCOPED_TRACE(read);
    EXPECT_EQ(ScreenText(atRead[read]), MenuScreen());
    for (int row = 1; row <= kScreenRows; ++row) {
      EXPECT_EQ(VisibleForegroundMap(atRead[read], row), VisibleForegroundMap(atRead[0], row))
          << "row " << row;
      EXPECT_EQ(BackgroundMap(atRead[read], row), BackgroundMap(atRead[0], row)) << "row " << row;
    }
  }
  EXPECT_EQ(editor.CurrentRecord, 1);
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(MenuFixture, ClockPanelKeepsChangingWhileTheMenuStaysAsDrawn) {
  term.clockFollowsWaits = true;
  term.time = LocalTime{2026, 12, 22, 9, 58, 30, 0};
  test::TypeKey(term, "");
  test::TypeKey(term, "");
  test::TypeKey(term, "");
  EXPECT_FALSE(RunUntilQuit());
  ASSERT_EQ(atRead.size(), 4u);
  const std::pair<std::string_view, std::string_view> panels[] = {
      {"│ 9:58 AM │", "└─────────┘"},
      {"│ 9:59 AM │", "└─────────┘"},
      {"│ 10:00 AM │", "└──────────┘"},
      {"│ 10:01 AM │", "└──────────┘"},
  };
  for (size_t read = 0; read < atRead.size(); ++read) {
    SCOPED_TRACE(read);
    EXPECT_EQ(ScreenText(atRead[read]), MenuScreen(panels[read].first, panels[read].second));
  }
}

TEST_F(MenuFixture, QuitClearsAndPrintsTheClosingLineInItsColors) {
  editor.CurrentRecord = 4;
  test::TypeKeys(term, "q");
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_EQ(ScreenText(con.screen), ScreenWith({{1, 1, "Thanks for using KoVARN0Th!!!"}}));
  // The screen was cleared in 3 on 0, the colours the key wait leaves.
  EXPECT_EQ(ForegroundMap(con.screen, 1),
            "b333333b333b333337f7777a77fff333333333333333333333333333333333333333333333333333");
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(BackgroundMap(con.screen, row), std::string(kScreenCols, '0')) << "row " << row;
    if (row > 1) {
      EXPECT_EQ(ForegroundMap(con.screen, row), std::string(kScreenCols, '3')) << "row " << row;
    }
  }
  EXPECT_EQ(con.cursor, (Position{2, 1}));
  EXPECT_FALSE(con.wrapPending);
  EXPECT_EQ(con.foreground, 15);
  EXPECT_EQ(editor.CurrentRecord, 1);
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(MenuFixture, ReturningFromTheViewerRedrawsTheMenuFromAClearedScreen) {
  // "v" finds no listing, shows its message, and one key returns to the menu.
  test::TypeKeys(term, "v x");
  EXPECT_FALSE(RunUntilQuit());
  ASSERT_EQ(atRead.size(), 4u);
  EXPECT_EQ(ScreenText(atRead[2]), MenuScreen());
  EXPECT_EQ(ScreenText(atRead[3]), MenuScreen());
  EXPECT_TRUE(DirectoryIsEmpty());
}

}  // namespace
}  // namespace hued
