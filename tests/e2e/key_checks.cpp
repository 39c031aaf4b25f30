// The key-then-wait assertions of the end-to-end tests.

#include "key_checks.hpp"

#include <string>

namespace hued::e2e {

::testing::AssertionResult KeysThen(PtySession& session, std::string_view keys,
                                    const std::function<bool()>& ready, std::string_view what) {
  // Empty keys send nothing and make this a plain wait, as the tests do for the first menu.
  SendBytes(session, keys);
  if (WaitUntil(session, ready)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "after keys \"" << keys << "\" no " << what << " on\n"
                                       << ScreenText(session);
}

::testing::AssertionResult KeysThenText(PtySession& session, std::string_view keys, std::string_view text) {
  // Capturing by reference is fine because KeysThen finishes waiting before it returns.
  return KeysThen(
      session, keys, [&] { return ScreenContains(session, text); }, "\"" + std::string(text) + "\"");
}

::testing::AssertionResult KeysThenFieldAt(PtySession& session, std::string_view keys, int row, int col) {
  return KeysThen(
      session, keys,
      [&] {
        const CursorPosition at = CursorAt(session);
        // The position alone would also match a hidden cursor resting on that cell. The column
        // moves with typing: a field opened at 5,28 is awaited at 5,30 after "ab".
        return session.cursorVisible && at.row == row && at.col == col;
      },
      "field entry at " + std::to_string(row) + "," + std::to_string(col));
}

}  // namespace hued::e2e
