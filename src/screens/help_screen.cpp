// Drawing a help screen. Items look like the viewer's legend ("(" and ") "
// in 3, the key in 11, "- " in 1, the description in 9), headings are in
// 11, titles in 15 and the closing hint in 3, all on black. Two-column
// lists put their second column at 50, as the viewer's legend does.

#include "screens/help_screen.hpp"

#include <span>

#include "console/key_wait.hpp"
#include "console/keys.hpp"

namespace hued {

namespace {

struct HelpItem {
  int row;
  int col;
  std::string_view key;
  std::string_view description;
};

constexpr HelpItem kMainMenuItems[] = {
    {4, 10, "V", "Edit the HUE listing"},
    {5, 10, "W", "Wipe the old HUE listing and create a new HUE listing"},
    {6, 10, "Q", "Quit to DOS"},
    {7, 10, "? or F1", "Show this help"},
    {8, 10, "Ctrl+Z", "Suspend HUED"},
};

constexpr HelpItem kViewerItems[] = {
    {4, 10, "[", "Back a record"},        {4, 50, "]", "Forward a record"},
    {5, 10, "A", "Add a record"},         {5, 50, "D", "Delete this record"},
    {6, 10, "E", "Edit this record"},     {6, 50, "Q", "Quit to the main menu"},
    {7, 10, "Home", "First record"},      {7, 50, "End", "Last record"},
    {8, 10, "PgUp", "Back 10 records"},   {8, 50, "PgDn", "Forward 10 records"},
    {9, 10, "G", "Go to a record"},       {9, 50, "/", "Find a handle"},
    {10, 10, "N", "Find the next match"}, {10, 50, "? or F1", "Show this help"},
    {11, 10, "Ctrl+Z", "Suspend HUED"},
};

constexpr HelpItem kEditItems[] = {
    {15, 10, "H", "Retype the handle"},    {15, 50, "A", "Switch Active"},
    {16, 10, "C", "Retype the ColorKode"}, {16, 50, "L", "Retype the date"},
    {17, 10, "Q", "Save your changes"},    {17, 50, "Ctrl+Z", "Suspend HUED"},
};

void DrawItem(Console& con, const HelpItem& item) {
  MoveTo(con, item.row, item.col);
  SetColor(con, 3);
  PrintText(con, "(");
  SetColor(con, 11);
  PrintText(con, item.key);
  SetColor(con, 3);
  PrintText(con, ") ");
  SetColor(con, 1);
  PrintText(con, "- ");
  SetColor(con, 9);
  PrintText(con, item.description, true);
}

void DrawItems(Console& con, std::span<const HelpItem> items) {
  for (const HelpItem& item : items) DrawItem(con, item);
}

void DrawText(Console& con, int row, int col, int color, std::string_view text) {
  MoveTo(con, row, col);
  SetColor(con, color);
  PrintText(con, text, true);
}

}  // namespace

bool IsHelpKey(std::string_view key) {
  return key == "?" || key == key::Extended(key::kF1);
}

void ShowHelpScreen(Console& con, HelpFor screen) {
  SetColor(con, 7, 0);
  ClearScreen(con);
  if (screen == HelpFor::MainMenu) {
    DrawText(con, 2, 31, 15, "Keys of the Main Menu");
    DrawItems(con, kMainMenuItems);
  } else {
    DrawText(con, 2, 28, 15, "Keys of the Record Viewer");
    DrawItems(con, kViewerItems);
  }
  DrawText(con, 13, 10, 11, "In the edit screen (E in the viewer):");
  DrawItems(con, kEditItems);
  DrawText(con, 23, 29, 3, "Press any key to go back");
  WaitKey(con);
}

}  // namespace hued
