// The real program in a pseudo-terminal, its screen read back through
// libvterm. A session starts the binary as the session leader of a fresh
// pty of the given size, in a scratch directory of its own (or a given one),
// with TERM, the locale and optionally a fixed clock (libfaketime, preloaded
// in the child only). Every wait is bounded by a deadline in time and ends
// when the screen shows what is expected and then stays quiet for a short
// while, so a test never sleeps a fixed time and never hangs.

#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty/scratch_files.hpp"

namespace hued::e2e {

using Milliseconds = std::chrono::milliseconds;

inline constexpr Milliseconds kQuietWindow{30};
inline constexpr Milliseconds kDefaultTimeout{5000};

struct SessionOptions {
  std::string binary;
  std::vector<std::string> args;
  std::string term = "xterm-256color";
  std::string locale = "C.UTF-8";
  int rows = 25;
  int cols = 80;
  // A FAKETIME value ("@2026-12-22 13:45:00" starts there and runs on);
  // empty for the real clock.
  std::string fakeTime;
  // Where the program runs; empty for a scratch directory removed afterwards.
  std::string workDir;
  // Signals the program starts with blocked (to see how it copes without them).
  std::vector<int> blockedSignals;
  // Starts the program the way a shell with job control does: under a small
  // parent that leads the session, in a process group of its own that owns
  // the terminal. A session leader's own group is orphaned and the kernel
  // drops the stop signals sent to it; a job under a parent can be stopped.
  // The parent waits for the program and exits with its status.
  bool underParent = false;
  // Where standard error goes instead of the terminal; empty for the terminal.
  std::string errorFile;
  // RLIMIT_FSIZE of the program in bytes (as prlimit --fsize); negative for none.
  long long fileSizeLimit = -1;
};

struct ScreenCell {
  std::string text;  // UTF-8 glyph, " " for a cell never written
  int fg = -1;       // palette index, -1 for the terminal's default colour
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct PtySession {
  pid_t pid = -1;
  int master = -1;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::string workDir;
  bool ownsWorkDir = false;

  std::string output;  // every byte the program wrote
  // The last output taken in or input sent: quiet windows count from here.
  std::chrono::steady_clock::time_point lastActivity;
  bool outputEnded = false;       // the pty reported hang-up or EIO
  std::optional<int> exitStatus;  // exit code, or 128 + signal
  bool altScreen = false;
  bool cursorVisible = true;
  int cursorShape = 0;  // VTERM_PROP_CURSORSHAPE_* last set by the program

  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession();  // kills a program still running, removes a scratch directory
};

// The libfaketime library of this machine, or empty when it is not installed.
std::string FakeTimeLibrary();
bool TerminfoKnows(const std::string& term);
// Whether strace can trace (and so delay or fail) the program's calls here.
bool StraceWorks();

// Starts the program; throws std::runtime_error when the pty cannot be made.
std::unique_ptr<PtySession> StartSession(const SessionOptions& options);

// Takes in what the program wrote for up to `forMs`; false once it ended.
bool Pump(PtySession& session, Milliseconds forMs);
// Waits until `ready` holds and then no output came for kQuietWindow.
bool WaitUntil(PtySession& session, const std::function<bool()>& ready,
               Milliseconds timeout = kDefaultTimeout);
bool WaitForText(PtySession& session, std::string_view text, Milliseconds timeout = kDefaultTimeout);
// Waits for kQuietWindow without output (or for the program to end).
bool WaitQuiet(PtySession& session, Milliseconds timeout = kDefaultTimeout);

void SendBytes(PtySession& session, std::string_view bytes);
// A key as the terminal sends it in the program's current keypad mode.
void SendKey(PtySession& session, VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
void Resize(PtySession& session, int rows, int cols);
// Closes the master side: the program's terminal hangs up.
void HangUp(PtySession& session);
// Reads the rest of the output and reaps the program.
std::optional<int> WaitForExit(PtySession& session, Milliseconds timeout = kDefaultTimeout);

// Rows and columns are 1-based.
ScreenCell CellAt(const PtySession& session, int row, int col);
std::string RowText(const PtySession& session, int row);
std::string RowText(const PtySession& session, int row, int from, int to);
std::string ScreenText(const PtySession& session);
bool ScreenContains(const PtySession& session, std::string_view text);
struct CursorPosition {
  int row = 1;
  int col = 1;
};
CursorPosition CursorAt(const PtySession& session);

// The program with standard input from /dev/null and its outputs captured.
struct PlainRun {
  std::optional<int> exitStatus;
  std::string out;
  std::string err;
};
PlainRun RunWithoutTerminal(const std::string& binary, const std::string& workDir,
                            Milliseconds timeout = kDefaultTimeout);
// The same with arguments after the program name; standard output can be
// sent to another file instead (such as /dev/full).
PlainRun RunWithoutTerminal(const std::string& binary, const std::vector<std::string>& args,
                            const std::string& workDir, const std::string& outputFile = "",
                            Milliseconds timeout = kDefaultTimeout);

}  // namespace hued::e2e
