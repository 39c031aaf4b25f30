// The program's exit statuses, in one place: what the shell sees after each
// way the program can end.

#pragma once

namespace hued {

inline constexpr int kExitQuit = 0;     // Quit, or a command that found nothing wrong
inline constexpr int kExitFailure = 1;  // the fatal report, a break, a lost terminal
inline constexpr int kExitUsage = 2;    // a command line that cannot be run

// Ended by a signal, as a shell reports it.
constexpr int ExitStatusForSignal(int signal) {
  return 128 + signal;
}

}  // namespace hued
