// Cursor shape changes. Ss 3 is the blinking underline and Ss 1 the blinking
// block of a PC text screen; Se returns the terminal to the user's setting.

#include "terminal/curses_cursor.hpp"

#include "terminal/curses_terminal.hpp"

namespace hued {

namespace {

constexpr int kUnderlineShape = 3;
constexpr int kBlockShape = 1;

std::string CapabilityText(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr answers null for an absent capability and -1 for a name that is no string capability;
  // both become an empty string, so callers test only empty().
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

}  // namespace

CursorPlan PlanCursor(CursorShape shape, bool terminalSetsShape) {
  switch (shape) {
    case CursorShape::Hidden:
      return {0, 0};
    case CursorShape::Underline:
      return terminalSetsShape ? CursorPlan{1, kUnderlineShape} : CursorPlan{1, 0};
    case CursorShape::Block:
      return terminalSetsShape ? CursorPlan{1, kBlockShape} : CursorPlan{2, 0};
  }
  // Reached only by a value outside the enumerators, which hides the cursor.
  return {0, 0};
}

CursorControl CursorControlOfTerminal() {
  CursorControl control;
  std::string setShape = CapabilityText("Ss");
  std::string resetShape = CapabilityText("Se");
  // Both or neither: a shape that could not be reset is never set, and the empty setShape makes
  // PlanCursor rely on curs_set alone.
  if (!setShape.empty() && !resetShape.empty()) {
    control.setShape = std::move(setShape);
    control.resetShape = std::move(resetShape);
  }
  return control;
}

void ApplyCursorShape(CursorControl& control, CursorShape shape) {
  // `known` starts false, so the first call acts even for Hidden, the initial value of `shown`.
  if (control.known && control.shown == shape) return;
  // Block gives {1, 1} with Ss, but {2, 0} without it.
  const CursorPlan plan = PlanCursor(shape, !control.setShape.empty());
  curs_set(plan.visibility);
  if (plan.shapeParameter != 0) {
    const char* bytes = tiparm(control.setShape.c_str(), plan.shapeParameter);
    if (bytes != nullptr) WriteTerminalBytes(TerminfoBytes(bytes));
    // Hiding the cursor later does not clear this, so the reset stays owed.
    control.shapeChanged = true;
  }
  control.shown = shape;
  control.known = true;
}

std::string CursorResetBytes(const CursorControl& control) {
  return control.shapeChanged ? control.resetShape : std::string{};
}

}  // namespace hued
