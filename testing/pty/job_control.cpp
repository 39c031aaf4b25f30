// Job state from /proc: the parent's children file names the program, and
// the third field of the stat file (after the command name in parentheses,
// which may itself hold blanks) is the state letter.

#include "pty/job_control.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace hued::e2e {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Finds the program behind a session's parent process and follows its state by polling /proc.
// Between looks the waits pump the session, which both paces the loop and keeps the program from
// blocking on a full pty. Once the wanted state is seen, the wait goes on until the output is
// quiet, so the screen can be read straight after.
constexpr Milliseconds kLookSlice{10};

std::optional<pid_t> FirstChild(pid_t parent) {
  // A process's main thread has the process id as its thread id, hence the same number twice.
  const std::string path =
      "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
  std::ifstream in(path);
  long child = 0;
  if (in >> child && child > 0) return static_cast<pid_t>(child);
  return std::nullopt;
}

bool WaitForState(PtySession& session, pid_t pid, bool stopped, Milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (SteadyClock::now() < deadline) {
    // A process that is gone has state 0, which counts as not stopped.
    if ((ProcessState(pid) == 'T') == stopped) return WaitQuiet(session, timeout);
    Pump(session, kLookSlice);
  }
  return false;
}

}  // namespace

std::optional<pid_t> ProgramPid(PtySession& session, Milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (SteadyClock::now() < deadline) {
    if (std::optional<pid_t> child = FirstChild(session.pid)) return child;
    Pump(session, kLookSlice);
  }
  return std::nullopt;
}

char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searching from the end copes with a ')' inside the name: in "12 (a) b) T 1" the last one is
  // followed by a blank and then the letter, two places on.
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return 0;
  return stat[nameEnd + 2];
}

bool WaitUntilStopped(PtySession& session, pid_t pid, Milliseconds timeout) {
  return WaitForState(session, pid, true, timeout);
}

bool WaitUntilRunning(PtySession& session, pid_t pid, Milliseconds timeout) {
  return WaitForState(session, pid, false, timeout);
}

termios TerminalModes(const PtySession& session) {
  // Zeroed first, so a failed tcgetattr yields empty modes and not stray memory.
  termios modes{};
  tcgetattr(session.master, &modes);
  return modes;
}

}  // namespace hued::e2e
