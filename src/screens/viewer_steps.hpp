// Small drawing steps shared by the viewer and its commands: the message
// screens that send the operator back to the main menu, the yes/no question
// on row 16, the blinking refusals beneath it, and blanking a value's cells
// before a field is typed over it.

#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "screens/form_fields.hpp"

namespace hued {

// Clear, colour 28, the message at row 10, column 31, then one key.
void ShowMessageScreen(Console& con, std::string_view message);

// The question in colour 12 at (row, col), one key: false only for "n" or
// "N". On yes the question is printed again in colour 0, blanking it, and
// the foreground is left at 7 for the fields typed next.
bool AskYesNo(Console& con, int row, int col, std::string_view question);

// A refusal at row 16, column 23 in colour 28, then one key.
void ShowRefusal(Console& con, std::string_view message);

// Blanks the field's value in the current colours and leaves the cursor at
// its first cell, where the field is typed.
void BlankForField(Console& con, const FormField& field);

}  // namespace hued
