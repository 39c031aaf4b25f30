// Where a record's four fields stand on the viewer's screen, which the add
// command and the edit screen type over: each label from column 20, its
// value right after it, blanked over the field's width before it is typed.
// The preview of the ColorKode starts at row 10, column 20.

#pragma once

#include <string_view>

#include "console/cell_grid.hpp"
#include "listing/records.hpp"

namespace hued {

struct FormField {
  int row;
  std::string_view label;
  int width;  // of the value's cells
};

inline constexpr int kLabelColumn = 20;

inline constexpr FormField kHandleField{5, "Handle: ", kHandleWidth};
inline constexpr FormField kActiveField{6, "Active: ", 3};
inline constexpr FormField kColorKodeField{7, "ColorKode: ", kColorKodeWidth};
inline constexpr FormField kLastChangedField{8, "Last Changed: ", kLastChangedWidth};

constexpr int ValueColumn(const FormField& field) {
  return kLabelColumn + static_cast<int>(field.label.size());
}

inline constexpr Position kPreviewPlace{10, 20};

}  // namespace hued
