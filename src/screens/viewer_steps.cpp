// The viewer's shared steps. Each one draws in the order the screen shows it,
// since every print leaves its colour set for the next.

#include "screens/viewer_steps.hpp"

#include <string>

#include "console/key_wait.hpp"

namespace hued {

void ShowMessageScreen(Console& con, std::string_view message) {
  ClearScreen(con);
  SetColor(con, 28);
  MoveTo(con, 10, 31);
  PrintText(con, message);
  WaitForKey(con);
}

bool AskYesNo(Console& con, int row, int col, std::string_view question) {
  SetColor(con, 12);
  MoveTo(con, row, col);
  PrintText(con, question, true);
  if (SameKeyAnyCase(WaitForKey(con), CharKey('n'))) return false;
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
  WaitForKey(con);
}

void BlankForField(Console& con, const FormField& field) {
  MoveTo(con, field.row, ValueColumn(field));
  PrintText(con, std::string(static_cast<size_t>(field.width), ' '));
  MoveTo(con, field.row, ValueColumn(field));
}

}  // namespace hued
