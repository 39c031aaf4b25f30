// The ending signal (SIGHUP, SIGTERM, ...) that has arrived and not yet ended
// the program. A signal handler records it here, and the program ends by it
// at its next key read; the file service looks at it too, so that a system
// call interrupted by that signal is never simply retried: a blocked call
// must not keep a program that was told to end. Recording is
// async-signal-safe.

#pragma once

#include <cerrno>

namespace hued {

// From a signal handler: only a sig_atomic_t store.
void RecordEndSignal(int signal) noexcept;
// The recorded signal, or 0.
int PendingEndSignal() noexcept;
void ClearEndSignal() noexcept;

// Runs `call` (a system call returning a negative value and setting errno on
// failure) again while it is interrupted, unless an ending signal is pending:
// then the EINTR failure is returned to the caller, errno intact.
template <typename Call>
auto RetryWhileInterrupted(Call&& call) {
  while (true) {
    const auto result = call();
    if (result >= 0 || errno != EINTR || PendingEndSignal() != 0) return result;
  }
}

}  // namespace hued
