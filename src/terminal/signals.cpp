// Signal handlers of the terminal device. A handler can reach only globals,
// so the crash restore data live at file scope here and nowhere else; they
// are written before the handlers are installed and only read by the
// handlers. An ending signal goes to the program-wide flag in base, where the
// file service sees it too.

#include "terminal/signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/end_signal.hpp"

namespace hued {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HUED_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HUED_ADDRESS_SANITIZER 1
#endif

constexpr int kEndSignals[] = {SIGHUP,  SIGTERM, SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                               SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR,  SIGSTKFLT, SIGIO};
#if defined(HUED_ADDRESS_SANITIZER)
// The sanitizer reports faults from its own handlers.
constexpr int kCrashSignals[] = {SIGABRT, SIGTRAP};
#else
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
#endif

volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gStopAsked = 0;
bool gTakesStops = false;

char gRestoreBytes[512];
size_t gRestoreLength = 0;
termios gSavedModes{};

void OnEndSignal(int sig) {
  RecordEndSignal(sig);
}

void OnResize(int) {
  gResized = 1;
}

void OnStopSignal(int) {
  gStopAsked = 1;
}

bool Ignored(int sig) {
  struct sigaction current {};
  sigaction(sig, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

void OnCrashSignal(int sig) {
  size_t done = 0;
  while (done < gRestoreLength) {
    const ssize_t n = write(STDOUT_FILENO, gRestoreBytes + done, gRestoreLength - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
  // SA_RESETHAND put back the default action; SA_NODEFER lets it act now.
  raise(sig);
}

void SetHandler(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;  // no SA_RESTART: a waiting read returns at once
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers(std::string_view crashRestoreBytes, const termios& savedModes) {
  gRestoreLength = std::min(crashRestoreBytes.size(), sizeof gRestoreBytes);
  std::memcpy(gRestoreBytes, crashRestoreBytes.data(), gRestoreLength);
  gSavedModes = savedModes;
  ClearEndSignal();
  gResized = 0;
  for (int sig : kEndSignals) SetHandler(sig, OnEndSignal, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) SetHandler(sig, OnEndSignal, 0);
  for (int sig : kCrashSignals) SetHandler(sig, OnCrashSignal, SA_RESETHAND | SA_NODEFER);
  SetHandler(SIGWINCH, OnResize, 0);
  SetHandler(SIGXFSZ, SIG_IGN, 0);
  // Whoever started the program with stops ignored asked for none.
  gStopAsked = 0;
  gTakesStops = !Ignored(SIGTSTP);
  if (gTakesStops) SetHandler(SIGTSTP, OnStopSignal, 0);
}

bool TakeResizeSignal() {
  if (gResized == 0) return false;
  gResized = 0;
  return true;
}

bool TakeStopSignal() {
  if (gStopAsked == 0) return false;
  gStopAsked = 0;
  return true;
}

int ReceivedEndSignal() {
  return PendingEndSignal();
}

void RemoveSignalHandlers() {
  for (int sig : kEndSignals) SetHandler(sig, SIG_DFL, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) SetHandler(sig, SIG_DFL, 0);
  for (int sig : kCrashSignals) SetHandler(sig, SIG_DFL, 0);
  SetHandler(SIGWINCH, SIG_DFL, 0);
  if (gTakesStops) SetHandler(SIGTSTP, SIG_DFL, 0);
  gTakesStops = false;
}

bool StopUntilContinued() {
  struct sigaction stopAction {};
  stopAction.sa_handler = SIG_DFL;
  sigemptyset(&stopAction.sa_mask);
  struct sigaction previous {};
  sigaction(SIGTSTP, &stopAction, &previous);
  if (previous.sa_handler == SIG_IGN) {
    sigaction(SIGTSTP, &previous, nullptr);
    return false;
  }
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  sigset_t previousMask;
  sigprocmask(SIG_UNBLOCK, &stopOnly, &previousMask);
  // The default action stops the process before raise returns; in an
  // orphaned process group the kernel drops the signal and this returns
  // at once, which leaves the program running as it was.
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  // The handler for a SIGTSTP sent from outside comes back.
  sigaction(SIGTSTP, &previous, nullptr);
  return true;
}

}  // namespace hued
