// Reading input from the terminal: raw bytes from standard input go into
// the key parser, which decides what they are; curses reads nothing. A wait
// is cut into slices of at most a second so an ending signal that lands
// just before a wait is still seen. A terminal that has gone away (a
// hang-up on the input, end of input, a read error) ends the program
// instead of spinning. An event is part of the burst before it when it
// came without waiting. While the terminal is too small for the screen,
// input other than Ctrl+C is dropped as it comes.

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "base/exit_status.hpp"
#include "console/key.hpp"
#include "console/program_exit.hpp"
#include "terminal/curses_terminal.hpp"
#include "terminal/signals.hpp"

namespace hued {

namespace {

using SteadyClock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr int kLongestSliceMs = 1000;
constexpr int kLostInputStatus = kExitFailure;
constexpr size_t kReadSize = 4096;
constexpr int kMostDiscardReads = 256;  // a megabyte of typed-ahead input

int64_t NowMs() {
  return std::chrono::duration_cast<Milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

void EndOnSignal(CursesTerminal& terminal) {
  const int sig = ReceivedEndSignal();
  if (sig == 0) return;
  if (sig == SIGHUP) terminal.lost = true;
  throw ProgramExit{ExitStatusForSignal(sig)};
}

// The hang-up signal, when it came with the lost input, names the ending.
[[noreturn]] void EndOnLostInput(CursesTerminal& terminal) {
  EndOnSignal(terminal);
  terminal.lost = true;
  throw ProgramExit{kLostInputStatus};
}

// A stop asked for from outside: the same suspend as Ctrl+Z.
void FollowStop(CursesTerminal& terminal) {
  if (TakeStopSignal()) SuspendTerminal(terminal);
}

void FollowResize(CursesTerminal& terminal) {
  if (!TakeResizeSignal()) return;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  RepaintAll(terminal);
}

// While the screen is clipped the operator cannot see what a key would do,
// so only Ctrl+C comes through, with the meaning it has where it is pressed:
// the way out of a field, and an ordinary key at a single-key wait.
bool TakenWhileTooSmall(const InputEvent& event) {
  if (!TerminalTooSmall()) return true;
  return event.kind == InputKind::Key && event.key == CtrlKey('c');
}

// Waits up to waitMs for bytes and feeds them to the parser; false when
// none came.
bool ReadBytes(CursesTerminal& terminal, int waitMs) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&input, 1, waitMs);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return false;
    EndOnLostInput(terminal);
  }
  if (ready == 0) return false;
  if ((input.revents & POLLIN) == 0) EndOnLostInput(terminal);  // POLLHUP, POLLERR, POLLNVAL
  char buffer[kReadSize];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) EndOnLostInput(terminal);
  FeedInput(terminal.keys, std::string_view(buffer, static_cast<size_t>(n)), NowMs());
  return true;
}

}  // namespace

InputEvent ReadInput(CursesTerminal& terminal, int timeoutMs) {
  if (!terminal.open || terminal.lost) throw ProgramExit{kLostInputStatus};
  const auto deadline = SteadyClock::now() + Milliseconds(std::max(timeoutMs, 0));
  bool waited = false;
  while (true) {
    EndOnSignal(terminal);
    FollowStop(terminal);
    FollowResize(terminal);
    if (std::optional<InputEvent> event = NextInput(terminal.keys, NowMs())) {
      if (!TakenWhileTooSmall(*event)) continue;
      event->sameBurst = !waited;
      return std::move(*event);
    }
    // What is already there is read without counting as a wait.
    if (ReadBytes(terminal, 0)) continue;
    int sliceMs = kLongestSliceMs;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::ceil<Milliseconds>(deadline - SteadyClock::now()).count();
      sliceMs = static_cast<int>(std::clamp<long long>(left, 0, kLongestSliceMs));
    }
    const int decideIn = MsUntilDecided(terminal.keys, NowMs());
    const int waitMs = decideIn >= 0 ? std::min(sliceMs, decideIn) : sliceMs;
    if (waitMs == 0 && decideIn != 0) return {};  // the caller's time is up
    waited = true;
    if (ReadBytes(terminal, waitMs)) continue;
    if (decideIn == waitMs) continue;  // the parser decides now
    EndOnSignal(terminal);
    if (timeoutMs >= 0 && SteadyClock::now() >= deadline) return {};
  }
}

void DiscardTypedAhead(CursesTerminal& terminal) {
  // What waits is read and dropped rather than flushed: the parser must see
  // a paste under way begin, or the rest of it would come later as keys.
  // Once the parser drops a paste it drops it to its end, so the reading
  // may stop while bytes keep coming.
  if (terminal.open && !terminal.lost) {
    for (int reads = 0; reads < kMostDiscardReads && ReadBytes(terminal, 0); ++reads) {
    }
  }
  DiscardInput(terminal.keys);
}

}  // namespace hued
