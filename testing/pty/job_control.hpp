// Watching the program as a job of a session started underParent: its
// process id, whether it is stopped or running, and the terminal modes of
// its pseudo-terminal (the master side reads the modes the program set).

#pragma once

#include <sys/types.h>
#include <termios.h>

#include <optional>

#include "pty/pty_session.hpp"

namespace hued::e2e {

// The program under the session's parent, once the parent has started it.
std::optional<pid_t> ProgramPid(PtySession& session, Milliseconds timeout = kDefaultTimeout);

// The state letter of /proc/<pid>/stat ('R', 'S', 'T' for stopped, ...), or
// 0 when there is no such process.
char ProcessState(pid_t pid);

// Takes in the program's output until the process is stopped (or no longer
// stopped) and then stays quiet for kQuietWindow.
bool WaitUntilStopped(PtySession& session, pid_t pid, Milliseconds timeout = kDefaultTimeout);
bool WaitUntilRunning(PtySession& session, pid_t pid, Milliseconds timeout = kDefaultTimeout);

// The terminal modes as the program's side of the pty has them now.
termios TerminalModes(const PtySession& session);

}  // namespace hued::e2e
