// The viewer's shared steps. Each one draws in the order the screen shows it,
// since every print leaves its colour set for the next.

#include "screens/viewer_steps.hpp"

#include <string>

#include "base/ascii.hpp"
#include "console/key_wait.hpp"

namespace hued {

void ShowMessageScreen(Console& con, std::string_view message) {
  ClearScreen(con);
  SetColor(con, 28);
  MoveTo(con, 10, 31);
  PrintText(con, message);
  WaitKey(con);
}

bool AskYesNo(Console& con, int row, int col, std::string_view question) {
  SetColor(con, 12);
  MoveTo(con, row, col);
  PrintText(con, question, true);
  if (AsciiLower(WaitKey(con)) == "n") return false;
  SetColor(con, 0);
  MoveTo(con, row, col);
  PrintText(con, question, true);
  SetColor(con, 7);
  return true;
}

void ShowRefusal(Console& con, std::string_view message) {
  SetColor(con, 28);
  MoveTo(con, 16, 23);
  PrintText(con, message, true);
  WaitKey(con);
}

void BlankForField(Console& con, int row, int col, int width) {
  MoveTo(con, row, col);
  PrintText(con, std::string(static_cast<size_t>(width), ' '));
  MoveTo(con, row, col);
}

}  // namespace hued
