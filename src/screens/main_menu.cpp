// The main menu, its dispatch and the closing line. Every menu entry clears
// the screen in the current colours and draws the title box, the banner, the
// three choices (the legend of the menu's key table) and the heading in this
// order, because each print leaves its colours set for the next one; then
// the clock panel runs until a key comes. CurrentRecord is 1 after every
// key, so the viewer always opens on record 1. Box and shade characters are
// code page 437 bytes.

#include <string>
#include <string_view>

#include "base/ascii.hpp"
#include "console/console.hpp"
#include "console/key_wait.hpp"
#include "screens/editor.hpp"
#include "screens/help_screen.hpp"
#include "screens/screen_keys.hpp"

namespace hued {

namespace {

constexpr std::string_view kTopLeft = "\xDA";      // ┌
constexpr std::string_view kTopRight = "\xBF";     // ┐
constexpr std::string_view kBottomLeft = "\xC0";   // └
constexpr std::string_view kBottomRight = "\xD9";  // ┘
constexpr char kHorizontal = '\xC4';               // ─
constexpr std::string_view kVertical = "\xB3";     // │

constexpr int kFrameLeft = 13;
constexpr int kFrameRight = 69;
constexpr int kFrameInnerWidth = 55;

std::string FrameEdge(std::string_view left, std::string_view right) {
  return std::string(left) + std::string(kFrameInnerWidth, kHorizontal) + std::string(right);
}

void DrawFrame(Console& con) {
  SetColor(con, 15);
  MoveTo(con, 10, kFrameLeft);
  PrintText(con, FrameEdge(kTopLeft, kTopRight), true);
  for (int row = 11; row <= 13; ++row) {
    MoveTo(con, row, kFrameLeft);
    PrintText(con, kVertical);
    MoveTo(con, row, kFrameRight);
    PrintText(con, kVertical);
  }
  MoveTo(con, 14, kFrameLeft);
  PrintText(con, FrameEdge(kBottomLeft, kBottomRight));
}

// Shades from light to dark around the text: ░▒▓ three times and ░▒▓█ on
// the way in, the same mirrored on the way out.
void DrawBannerLine(Console& con, int row, int col, std::string_view text) {
  constexpr std::string_view kShadesIn = "\xB0\xB1\xB2";              // ░▒▓
  constexpr std::string_view kShadesInToBlock = "\xB0\xB1\xB2\xDB";   // ░▒▓█
  constexpr std::string_view kBlockToShadesOut = "\xDB\xB2\xB1\xB0";  // █▓▒░
  constexpr std::string_view kShadesOut = "\xB2\xB1\xB0";             // ▓▒░
  MoveTo(con, row, col);
  PrintPieces(con, {{kShadesIn, 1},
                    {kShadesIn, 9, 1},
                    {kShadesIn, 3, 1},
                    {kShadesInToBlock, 11, 3},
                    {text, 15, 0},
                    {kBlockToShadesOut, 11, 3},
                    {kShadesOut, 3, 1},
                    {kShadesOut, 9, 1},
                    {kShadesOut, 1, 0}});
}

// Together: Thanks for using KoVARN0Th!!! (the "0" is the digit zero).
void PrintClosingLine(Console& con) {
  ClearScreen(con);
  PrintPieces(con,
              {{"T", 11},
               {"hanks ", 3},
               {"f", 11},
               {"or ", 3},
               {"u", 11},
               {"sing ", 3},
               {"K", 7},
               {"o", 15},
               {"VARN", 7},
               {"0", 10},
               {"Th", 7},
               {"!!!", 15}},
              true);
}

AfterKey View(Editor& editor, Key) {
  ShowViewer(editor);
  return AfterKey::Stay;
}

AfterKey Wipe(Editor& editor, Key) {
  WipeAndCreate(editor);
  return AfterKey::Stay;
}

AfterKey Quit(Editor& editor, Key) {
  PrintClosingLine(editor.console);
  return AfterKey::Leave;
}

constexpr ScreenKey kMainMenuKeys[] = {
    {{CharKey('V')}, "Edit the HUE listing", "view and edit the listing", {9, 27}, View},
    {{CharKey('W')},
     "Wipe the old HUE listing and create a new HUE listing",
     "wipe the listing and create a new one (no confirmation)",
     {15, 12},
     Wipe},
    {{CharKey('Q')}, "Quit to DOS", "quit", {23, 32}, Quit},
    {{CharKey('?'), NamedKey(KeyName::F1)},
     "Show this help",
     "list these keys",
     {},
     ShowHelpOf<MainMenuKeys>},
    {{CtrlKey('z')}, "Suspend HUED", "suspend", {}, SuspendAtKey},
};

constexpr KeyTable kMainMenuTable{"Main menu",  {"Keys of the Main Menu", 31}, 1, LegendLook::MenuLine, true,
                                  kMainMenuKeys};

}  // namespace

const KeyTable& MainMenuKeys() {
  return kMainMenuTable;
}

void DrawMainMenu(Editor& editor) {
  Console& con = editor.console;
  ClearScreen(con);
  DrawFrame(con);
  DrawBannerLine(con, 11, 20, " HUED Version 1.0 ");
  DrawBannerLine(con, 12, 15, " Hued Handle Color Manager ");
  DrawBannerLine(con, 13, 20, " By Brindlemoore  ");
  DrawLegend(con, kMainMenuTable);
  MoveTo(con, 2, 36);
  SetColor(con, 15);
  PrintText(con, "Main Menu");
  if (!editor.menuShown) {
    // Keys typed before the menu was first on screen were not meant for
    // it: a "w" among them would wipe the listing at once. They go before
    // the key wait puts the menu up, so that a key pressed as soon as the
    // menu shows is the operator's first choice.
    con.device.discardInput();
    editor.menuShown = true;
  }
}

std::string ShowMainMenu(Editor& editor) {
  DrawMainMenu(editor);
  return AsciiLower(WaitKey(editor.console));
}

void RunMainMenu(Editor& editor) {
  for (;;) {
    DrawMainMenu(editor);
    const Key key = WaitForKey(editor.console);
    editor.CurrentRecord = 1;
    if (ActOnKey(editor, kMainMenuTable, key) == AfterKey::Leave) return;
  }
}

}  // namespace hued
