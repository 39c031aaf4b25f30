// Keys sent to the program in a pseudo-terminal, then a wait for what they
// must bring about, as GoogleTest assertions: a failure names the keys and
// what never came, and shows the screen as it stands.

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "pty/pty_session.hpp"

namespace hued::e2e {

// Sends `keys`, then waits until `ready` holds and the screen is quiet.
::testing::AssertionResult KeysThen(PtySession& session, std::string_view keys,
                                    const std::function<bool()>& ready, std::string_view what);
// ... until the screen shows `text`.
::testing::AssertionResult KeysThenText(PtySession& session, std::string_view keys, std::string_view text);
// ... until field entry waits with its cursor at row, col.
::testing::AssertionResult KeysThenFieldAt(PtySession& session, std::string_view keys, int row, int col);

}  // namespace hued::e2e
