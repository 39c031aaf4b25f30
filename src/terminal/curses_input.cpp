// Reading keys from the terminal. A wait is cut into slices of at most a
// second so an ending signal that lands just before a wait is still seen.
// A terminal that has gone away makes every read return at once with
// nothing: a hang-up on the input, or a run of such early empty reads, ends
// the program instead of spinning.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "base/exit_status.hpp"
#include "console/keys.hpp"
#include "console/program_exit.hpp"
#include "terminal/curses_signals.hpp"
#include "terminal/curses_terminal.hpp"

namespace hued {

namespace {

using SteadyClock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr int kLongestSliceMs = 1000;
constexpr int kEarlyReadsOfLostTerminal = 20;
constexpr int kLostInputStatus = kExitFailure;

void EndOnSignal(CursesTerminal& terminal) {
  const int sig = ReceivedEndSignal();
  if (sig == 0) return;
  if (sig == SIGHUP) terminal.lost = true;
  throw ProgramExit{ExitStatusForSignal(sig)};
}

bool InputHungUp() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) < 0) return false;
  return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

[[noreturn]] void EndOnLostInput(CursesTerminal& terminal) {
  terminal.lost = true;
  throw ProgramExit{kLostInputStatus};
}

// After Esc: a letter typed with it is Alt+letter; anything else goes back
// to be read as the next key.
std::string EscOrAltKey() {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  const int status = wget_wch(stdscr, &next);
  if (status == OK) {
    std::string alt = AltKeyText(static_cast<int>(next));
    if (!alt.empty()) return alt;
    unget_wch(static_cast<wchar_t>(next));
  } else if (status == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
  }
  return std::string(1, key::kEsc);
}

}  // namespace

std::string ReadKey(CursesTerminal& terminal, int timeoutMs) {
  if (!terminal.open || terminal.lost) throw ProgramExit{kLostInputStatus};
  const auto deadline = SteadyClock::now() + Milliseconds(std::max(timeoutMs, 0));
  auto timeIsUp = [&] { return timeoutMs >= 0 && SteadyClock::now() >= deadline; };
  while (true) {
    EndOnSignal(terminal);
    int sliceMs = kLongestSliceMs;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::ceil<Milliseconds>(deadline - SteadyClock::now()).count();
      sliceMs = static_cast<int>(std::clamp<long long>(left, 0, kLongestSliceMs));
    }
    wtimeout(stdscr, sliceMs);
    const auto before = SteadyClock::now();
    wint_t value = 0;
    const int status = wget_wch(stdscr, &value);

    if (status == ERR) {
      EndOnSignal(terminal);
      if (InputHungUp()) EndOnLostInput(terminal);
      const bool early = sliceMs > 0 && SteadyClock::now() - before < Milliseconds(sliceMs / 2);
      terminal.earlyEmptyReads = early ? terminal.earlyEmptyReads + 1 : 0;
      if (terminal.earlyEmptyReads >= kEarlyReadsOfLostTerminal) EndOnLostInput(terminal);
      if (timeIsUp()) return {};
      continue;
    }
    terminal.earlyEmptyReads = 0;

    const bool isKeyCode = status == KEY_CODE_YES;
    if (isKeyCode && value == KEY_RESIZE) {
      RepaintAll(terminal);
    } else {
      const DecodedKey key = DecodeKey(isKeyCode, static_cast<int>(value), terminal.keyCodes);
      if (key.text.size() == 1 && key.text[0] == key::kEsc) return EscOrAltKey();
      if (key.beep) beep();
      if (!key.text.empty()) return key.text;
    }
    if (timeIsUp()) return {};
  }
}

}  // namespace hued
