// The pty harness: forkpty, a libvterm screen fed with everything the
// program writes, and bounded waits. Terminal replies and keys go from
// libvterm's output straight to the master side.

#include "pty/pty_session.hpp"

#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "base/cp437.hpp"

// Runs the program on a pseudo-terminal and mirrors its screen in libvterm, or runs it on plain
// pipes with no terminal. In a session, Pump is the one place where program output is read: it
// feeds the bytes to libvterm, which updates the screen and sends replies back through ToMaster.
// The waits are loops around Pump that use the time of the last activity to tell when the screen
// has settled. Screen contents therefore change only while something pumps, so a test waits first
// and reads cells afterwards.
extern char** environ;

namespace hued::e2e {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest single sleep in the loops below, so that deadlines and the child's exit are looked
// at again soon.
constexpr Milliseconds kPumpSlice{20};

// Variables of the test's own environment that would change the program.
constexpr std::string_view kDroppedVariables[] = {"TERM",     "LINES",    "COLUMNS",  "LANG",
                                                  "LANGUAGE", "TZ",       "ESCDELAY", "LD_PRELOAD",
                                                  "FAKETIME", "TERMINFO", "TERMCAP"};

bool Dropped(std::string_view entry) {
  const std::string_view name = entry.substr(0, entry.find('='));
  // Prefixes catch whole families, such as LC_CTYPE or FAKETIME_NO_CACHE, which the list of exact
  // names would let through.
  if (name.starts_with("LC_") || name.starts_with("FAKETIME")) return true;
  return std::find(std::begin(kDroppedVariables), std::end(kDroppedVariables), name) !=
         std::end(kDroppedVariables);
}

std::vector<std::string> ChildEnvironment(const SessionOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Dropped(*entry)) env.emplace_back(*entry);
  }
  // An empty `term` leaves TERM unset, because the inherited one was dropped above.
  if (!options.term.empty()) env.push_back("TERM=" + options.term);
  // LC_ALL outranks LANG and the other LC_ variables, so it alone settles the locale.
  env.push_back("LC_ALL=" + options.locale);
  env.push_back("TZ=UTC");
  if (!options.fakeTime.empty()) {
    env.push_back("LD_PRELOAD=" + FakeTimeLibrary());
    env.push_back("FAKETIME=" + options.fakeTime);
    // Keeps the monotonic clock real, so only the date and time are faked and timeouts measured on
    // that clock run normally.
    env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
  }
  return env;
}

// The result points into `texts`, which must stay alive and unchanged until exec has used it. The
// closing null pointer is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // The master is non-blocking, so a full pty answers EAGAIN; wait until it takes bytes again
    // and retry the rest.
    if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, static_cast<int>(kPumpSlice.count()));
      continue;
    }
    // Other errors drop the remaining bytes without a report, as when the program's side is
    // already closed.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void ToMaster(const char* bytes, size_t length, void* user) {
  auto* session = static_cast<PtySession*>(user);
  // After HangUp the master is -1, and libvterm's replies go nowhere.
  if (session->master >= 0) WriteAll(session->master, std::string_view(bytes, length));
}

int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* session = static_cast<PtySession*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) session->altScreen = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) session->cursorShape = value->number;
  return 1;
}

// The slots are positional; the fourth is the one libvterm calls for a changed terminal property.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, OnTermProp, nullptr, nullptr, nullptr, nullptr,
};

// In the child of forkpty: with job control, forks the program into a
// foreground process group of its own and stays behind as its parent until
// it ends. Returns only in the program's process.
void BecomeParentOfProgram(bool underParent) {
  if (!underParent) return;
  const pid_t program = fork();
  if (program < 0) _exit(125);
  if (program == 0) {
    // Parent and child both set the group, since either may run first. Here it must be in place
    // before tcsetpgrp names it.
    setpgid(0, 0);
    // A process group taking the terminal is sent SIGTTOU until it owns it.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, getpid());
    // An ignored signal stays ignored across exec, so the default has to be restored for the
    // program.
    signal(SIGTTOU, SIG_DFL);
    return;
  }
  setpgid(program, program);
  int waitStatus = 0;
  // Without WUNTRACED a stopped program does not end the wait; only its exit or death does.
  while (waitpid(program, &waitStatus, 0) < 0) {
    if (errno != EINTR) _exit(125);
  }
  // The shell's convention: a program killed by signal 15 is passed on as 143. ExitStatusOf then
  // reads the same number as a normal exit status.
  _exit(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus));
}

int ExitStatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  return 128 + WTERMSIG(waitStatus);
}

bool Reap(PtySession& session, int options) {
  // Once reaped, the process id may belong to another process, so the stored status is returned
  // and waitpid is not called again.
  if (session.exitStatus || session.pid <= 0) return session.exitStatus.has_value();
  int waitStatus = 0;
  if (waitpid(session.pid, &waitStatus, options) == session.pid)
    session.exitStatus = ExitStatusOf(waitStatus);
  return session.exitStatus.has_value();
}

}  // namespace

PtySession::~PtySession() {
  if (pid > 0 && !exitStatus) {
    // SIGKILL cannot be caught or blocked, so the blocking Reap that follows comes back and leaves
    // no zombie.
    kill(pid, SIGKILL);
    Reap(*this, 0);
  }
  if (master >= 0) close(master);
  if (vt != nullptr) vterm_free(vt);
  // A directory given by the caller is left in place, so its files can be looked at or used by
  // another session.
  if (ownsWorkDir) test::RemoveDirectory(workDir);
}

std::string FakeTimeLibrary() {
  glob_t found{};
  std::string library;
  if (glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    // Copied into a string before globfree releases the list. With neither path present the result
    // is empty.
    library = found.gl_pathv[0];
  } else if (access("/usr/lib/faketime/libfaketime.so.1", R_OK) == 0) {
    library = "/usr/lib/faketime/libfaketime.so.1";
  }
  globfree(&found);
  return library;
}

bool TerminfoKnows(const std::string& term) {
  if (term.empty()) return false;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    // Terminfo sorts entries into directories by first letter, so "xterm" is looked up as
    // /usr/share/terminfo/x/xterm. The empty name was turned away above because it has no first
    // letter.
    if (access((std::string(dir) + "/" + term[0] + "/" + term).c_str(), R_OK) == 0) return true;
  }
  return false;
}

bool StraceWorks() {
  // Tracing a trivial command also shows whether tracing is permitted here, not just whether
  // strace is installed.
  return std::system("strace -f -o /dev/null true >/dev/null 2>&1") == 0;
}

std::unique_ptr<PtySession> StartSession(const SessionOptions& options) {
  auto session = std::make_unique<PtySession>();
  session->workDir = options.workDir.empty() ? test::MakeScratchDirectory() : options.workDir;
  session->ownsWorkDir = options.workDir.empty();

  std::vector<std::string> env = ChildEnvironment(options);
  std::vector<std::string> args{options.binary};
  args.insert(args.end(), options.args.begin(), options.args.end());
  // Built before the fork, so the child finds finished arrays in its copy of memory.
  std::vector<char*> envPointers = Pointers(env);
  std::vector<char*> argPointers = Pointers(args);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  const pid_t pid = forkpty(&session->master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    // The child leaves through _exit so that the test's exit handlers and buffered output do not
    // run a second time. Status 126 stands for failed preparation and 127 for a failed exec.
    if (chdir(session->workDir.c_str()) != 0) _exit(126);
    const rlimit noCoreFiles{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFiles);
    // With underParent this returns in the grandchild, so the signal mask, error file and size
    // limit below apply to the program and not to the process waiting for it.
    BecomeParentOfProgram(options.underParent);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int sig : options.blockedSignals) sigaddset(&blocked, sig);
    // The signal mask survives execve, so the program starts with these signals already blocked.
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    if (!options.errorFile.empty()) {
      // The directory has been changed by now, so a relative errorFile lands in the work
      // directory.
      const int err = open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
      close(err);
    }
    // Only a negative value means no limit; 0 is a real limit that lets no file grow.
    if (options.fileSizeLimit >= 0) {
      const rlimit fileSize{static_cast<rlim_t>(options.fileSizeLimit),
                            static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &fileSize);
    }
    // execve does not search PATH, and a relative binary path is resolved from the work directory.
    execve(argPointers[0], argPointers.data(), envPointers.data());
    _exit(127);
  }
  session->pid = pid;
  // Pump reads until EAGAIN, which needs a non-blocking master; a blocking read would hang once
  // the output is used up.
  fcntl(session->master, F_SETFL, fcntl(session->master, F_GETFL) | O_NONBLOCK);

  session->vt = vterm_new(options.rows, options.cols);
  vterm_set_utf8(session->vt, 1);
  // libvterm keeps this raw pointer, so the session must stay at one address, which the unique_ptr
  // ensures.
  vterm_output_set_callback(session->vt, ToMaster, session.get());
  session->screen = vterm_obtain_screen(session->vt);
  vterm_screen_set_callbacks(session->screen, &kScreenCallbacks, session.get());
  vterm_screen_enable_altscreen(session->screen, 1);
  // Comes after the callbacks are set, so the cursor properties that the reset establishes reach
  // OnTermProp.
  vterm_screen_reset(session->screen, 1);
  session->lastActivity = SteadyClock::now();
  return session;
}

bool Pump(PtySession& session, Milliseconds forMs) {
  if (session.master < 0 || session.outputEnded) return false;
  pollfd input{session.master, POLLIN, 0};
  // A negative poll timeout would wait forever, hence the floor of 0. Both a timeout and an
  // interrupted poll return true: nothing came, but the session is still open.
  if (poll(&input, 1, static_cast<int>(std::max<int64_t>(forMs.count(), 0))) <= 0) return true;
  char buffer[4096];
  while (true) {
    const ssize_t n = read(session.master, buffer, sizeof buffer);
    if (n > 0) {
      session.output.append(buffer, static_cast<size_t>(n));
      // May call ToMaster before it returns, for instance to answer a cursor position query from
      // the program.
      vterm_input_write(session.vt, buffer, static_cast<size_t>(n));
      session.lastActivity = SteadyClock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    session.outputEnded = true;  // EIO: every slave side is closed
    return false;
  }
}

bool WaitUntil(PtySession& session, const std::function<bool()>& ready, Milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (true) {
    const auto now = SteadyClock::now();
    if (ready()) {
      // A condition that holds is not enough: the last activity must also lie kQuietWindow back,
      // so a half-drawn screen is not accepted. Output arriving meanwhile restarts the window, and
      // ready() is asked again.
      const auto quietFor = now - session.lastActivity;
      if (session.outputEnded || session.master < 0 || quietFor >= kQuietWindow) return true;
      // Rounding up matters: a rest of 0.4 ms would otherwise become 0, and the loop would spin.
      Pump(session, std::chrono::ceil<Milliseconds>(kQuietWindow - quietFor));
      continue;
    }
    if (now >= deadline) return false;
    if (session.outputEnded || session.master < 0) {
      // Nothing more will come in; the program may still be ending.
      if (Reap(session, WNOHANG)) return ready();
      // poll without descriptors is a plain sleep; Pump would return at once here.
      poll(nullptr, 0, static_cast<int>(kPumpSlice.count()));
      continue;
    }
    Pump(session, std::min(kPumpSlice, std::chrono::ceil<Milliseconds>(deadline - now)));
  }
}

bool WaitForText(PtySession& session, std::string_view text, Milliseconds timeout) {
  return WaitUntil(
      session, [&] { return ScreenContains(session, text); }, timeout);
}

bool WaitQuiet(PtySession& session, Milliseconds timeout) {
  // With a condition that always holds, only WaitUntil's quiet check is left.
  return WaitUntil(
      session, [] { return true; }, timeout);
}

void SendBytes(PtySession& session, std::string_view bytes) {
  if (session.master >= 0) WriteAll(session.master, bytes);
  // Sending counts as activity, so the next wait gives the program at least kQuietWindow to react
  // and does not take the old, quiet screen for the answer.
  session.lastActivity = SteadyClock::now();
}

void SendKey(PtySession& session, VTermKey key, VTermModifier modifiers) {
  // libvterm picks the byte sequence by the modes the program has set, such as application cursor
  // keys, and passes it to ToMaster.
  vterm_keyboard_key(session.vt, key, modifiers);
  session.lastActivity = SteadyClock::now();
}

void Resize(PtySession& session, int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // The mirrored screen changes size before the ioctl raises SIGWINCH, so the program's redraw
  // meets the new size.
  vterm_set_size(session.vt, rows, cols);
  ioctl(session.master, TIOCSWINSZ, &size);
}

void HangUp(PtySession& session) {
  if (session.master < 0) return;
  close(session.master);
  // With -1 in place, Pump, SendBytes and the destructor leave the closed descriptor alone.
  session.master = -1;
}

std::optional<int> WaitForExit(PtySession& session, Milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (!Reap(session, WNOHANG)) {
    if (SteadyClock::now() >= deadline) return std::nullopt;
    // Output is still taken in while waiting, since a program blocked on a full pty could not
    // exit. After the output has ended Pump returns immediately, and the sleep paces the loop in
    // its place.
    if (!Pump(session, kPumpSlice)) poll(nullptr, 0, static_cast<int>(kPumpSlice.count()));
  }
  // What the program wrote last may still wait in the pty.
  while (Pump(session, kPumpSlice) && SteadyClock::now() < deadline) {
    if (SteadyClock::now() - session.lastActivity > kQuietWindow) break;
  }
  return session.exitStatus;
}

ScreenCell CellAt(const PtySession& session, int row, int col) {
  VTermScreenCell cell{};
  ScreenCell out;
  // Rows and columns are 1-based here and 0-based in libvterm. A place off the screen gives a
  // default ScreenCell.
  if (vterm_screen_get_cell(session.screen, VTermPos{row - 1, col - 1}, &cell) == 0) return out;
  out.text.clear();
  // A cell holds a base character and any combining marks, ended by a zero if there is room.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
    AppendUtf8(out.text, static_cast<char32_t>(cell.chars[i]));
  // An unwritten cell becomes a blank, so the text of a row keeps its columns.
  if (out.text.empty()) out.text = " ";
  // -1 is the terminal's default colour, 0 and up a palette index, and -2 a direct RGB colour; the
  // background below uses the same codes.
  out.fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? -1
           : VTERM_COLOR_IS_INDEXED(&cell.fg)  ? cell.fg.indexed.idx
                                               : -2;
  out.bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? -1
           : VTERM_COLOR_IS_INDEXED(&cell.bg)  ? cell.bg.indexed.idx
                                               : -2;
  out.bold = cell.attrs.bold != 0;
  out.blink = cell.attrs.blink != 0;
  out.reverse = cell.attrs.reverse != 0;
  return out;
}

std::string RowText(const PtySession& session, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += CellAt(session, row, col).text;
  return text;
}

std::string RowText(const PtySession& session, int row) {
  int rows = 0;
  int cols = 0;
  // Asked of libvterm each time, so the width follows Resize.
  vterm_get_size(session.vt, &rows, &cols);
  return RowText(session, row, 1, cols);
}

std::string ScreenText(const PtySession& session) {
  int rows = 0;
  int cols = 0;
  vterm_get_size(session.vt, &rows, &cols);
  std::string text;
  for (int row = 1; row <= rows; ++row) text += RowText(session, row) + "\n";
  return text;
}

bool ScreenContains(const PtySession& session, std::string_view text) {
  // Rows are joined by newlines, so a text that wraps onto the next row is not found unless the
  // newline is part of it.
  return ScreenText(session).find(text) != std::string::npos;
}

CursorPosition CursorAt(const PtySession& session) {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(session.vt), &pos);
  return CursorPosition{pos.row + 1, pos.col + 1};
}

PlainRun RunWithoutTerminal(const std::string& binary, const std::string& workDir, Milliseconds timeout) {
  // An empty output file name sends standard output to the pipe, to be collected in `out`.
  return RunWithoutTerminal(binary, {}, workDir, "", timeout);
}

PlainRun RunWithoutTerminal(const std::string& binary, const std::vector<std::string>& arguments,
                            const std::string& workDir, const std::string& outputFile, Milliseconds timeout) {
  PlainRun run;
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args{binary};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argPointers = Pointers(args);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();  // no controlling terminal to fall back on
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    // No O_CREAT, so the output file must already exist; a device such as /dev/full will do. It is
    // opened before chdir, so a relative name is resolved from the test's directory.
    const int out = outputFile.empty() ? outPipe[1] : open(outputFile.c_str(), O_WRONLY);
    dup2(out, STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    execv(argPointers[0], argPointers.data());
    _exit(127);
  }
  // The parent must give up its write ends, or its reads would not see end of file after the
  // program exits.
  close(outPipe[1]);
  close(errPipe[1]);
  const auto deadline = SteadyClock::now() + timeout;
  pollfd pipes[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0 && SteadyClock::now() < deadline) {
    // Both pipes are watched together, because a program blocked on a full error pipe would not
    // finish its output, and the other way round.
    if (poll(pipes, 2, static_cast<int>(kPumpSlice.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // poll reports a hang-up in revents even though only POLLIN was asked for; the read then
      // returns 0 and the pipe is closed.
      if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
      char buffer[1024];
      const ssize_t n = read(pipes[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(pipes[i].fd);
        // poll skips negative descriptors, so a finished pipe can keep its place in the array.
        pipes[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : pipes) {
    if (p.fd >= 0) close(p.fd);
  }
  int waitStatus = 0;
  // Shares the deadline with the reading above, so time spent on output is not granted again.
  while (SteadyClock::now() < deadline) {
    if (waitpid(pid, &waitStatus, WNOHANG) == pid) {
      run.exitStatus = ExitStatusOf(waitStatus);
      return run;
    }
    poll(nullptr, 0, static_cast<int>(kPumpSlice.count()));
  }
  // Out of time: exitStatus is left unset, with the output gathered so far still in `run`. The
  // blocking waitpid after the kill clears away the zombie.
  kill(pid, SIGKILL);
  waitpid(pid, &waitStatus, 0);
  return run;
}

}  // namespace hued::e2e
