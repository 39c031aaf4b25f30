// Dispatch of the viewer's further keys. Letters act in either case, as the
// viewer's own commands do; the two-character keys are compared as typed.

#include "screens/viewer_keys.hpp"

#include "base/ascii.hpp"
#include "console/suspend.hpp"
#include "screens/help_screen.hpp"

namespace hued {

void ActOnMoreViewerKeys(Editor& editor, const std::string& key) {
  if (const std::optional<int16_t> moved = RecordAfterMove(key, editor.CurrentRecord, editor.RecordCount)) {
    editor.CurrentRecord = *moved;
    return;
  }
  const std::string letter = AsciiLower(key);
  if (letter == "g") {
    GoToRecordCommand(editor);
  } else if (letter == "/") {
    FindHandleCommand(editor);
  } else if (letter == "n") {
    RepeatFindCommand(editor);
  } else if (IsHelpKey(key)) {
    ShowHelpScreen(editor.console, HelpFor::Viewer);
  } else if (IsSuspendKey(key)) {
    SuspendProgram(editor.console);
  }
}

}  // namespace hued
