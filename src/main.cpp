// The program's entry: the command line first; then "-C DIR" moves into DIR
// before anything else is touched, so the editor and every command work on
// the files there, and relative names given to a command are taken from
// there too. A command runs over the standard streams and never looks at the
// terminal. Without a command the ncurses terminal device, the system clock
// and the files of the current directory are handed to the editor, which
// needs a terminal on both standard input and output; without one it says so
// on standard error and ends with status 1 before touching any file.
// After a fatal report, once the terminal is restored, standard error gets
// one line naming the file that failed and the system's reason.

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/exit_status.hpp"
#include "base/failure_text.hpp"
#include "base/freed_memory.hpp"
#include "cli/command_line.hpp"
#include "cli/run_command.hpp"
#include "console/console.hpp"
#include "console/program_exit.hpp"
#include "listing/file_service.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"
#include "screens/screen_keys.hpp"
#include "terminal/curses_device.hpp"

namespace {

// A text for standard output; a failed write (a closed or full output) is
// reported, not hidden behind status 0.
int PrintAndEnd(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "hued: cannot write to standard output\n");
    return hued::kExitFailure;
  }
  return 0;
}

// Where the shell should continue: after the last output, or on the next row
// when the last character went into column 80.
hued::Position CursorAfterLastOutput(const hued::Console& con) {
  if (con.wrapPending) return hued::Position{con.cursor.row + 1, 1};
  return con.cursor;
}

// Ends with an error line when DIR cannot be entered.
bool EnterDirectory(const std::string& dir) {
  if (dir.empty() || chdir(dir.c_str()) == 0) return true;
  std::fprintf(stderr, "hued: cannot change to directory '%s': %s\n", dir.c_str(), std::strerror(errno));
  return false;
}

int RunCommandHere(const hued::CommandRequest& request) {
  hued::Listing listing;
  listing.files = hued::PosixFileService(".");
  listing.clock = hued::SystemClock();
  hued::CommandIo io = hued::StandardCommandIo();
  return hued::RunCommand(request, listing, io);
}

}  // namespace

int main(int argc, char** argv) {
  hued::KeepFreedMemoryForReuse();
  const hued::CommandLineChoice choice = hued::ReadCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), HUED_VERSION, hued::EditorKeySummary);
  switch (choice.action) {
    case hued::CommandLineAction::Print:
      return PrintAndEnd(choice.text);
    case hued::CommandLineAction::Refuse:
      std::fputs(choice.text.c_str(), stderr);
      return hued::kExitUsage;
    case hued::CommandLineAction::Run:
      break;
  }
  if (!EnterDirectory(choice.request.directory)) return hued::kExitFailure;
  if (choice.request.command != hued::Command::Editor) return RunCommandHere(choice.request);
  if (isatty(STDIN_FILENO) == 0) {
    std::fprintf(stderr, "hued: standard input is not a terminal\n");
    return hued::kExitFailure;
  }
  if (isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "hued: standard output is not a terminal\n");
    return hued::kExitFailure;
  }
  // Only the character set matters to the terminal: the other categories
  // would cost a file each at every start and change nothing shown.
  std::setlocale(LC_CTYPE, "");

  std::string error;
  const auto terminal = hued::OpenCursesTerminal(error);
  if (terminal == nullptr) {
    std::fprintf(stderr, "hued: %s\n", error.c_str());
    return hued::kExitFailure;
  }

  hued::Console con;
  con.device = hued::CursesDevice(terminal);
  con.clock = hued::SystemClock();
  hued::Listing listing;
  listing.files = hued::PosixFileService(".");
  listing.clock = con.clock;

  int status = hued::kExitFailure;
  std::optional<hued::ServiceFailure> reported;
  try {
    status = hued::RunHued(con, listing, reported);
  } catch (const hued::ProgramExit& exit) {
    status = exit.status;
  } catch (const std::exception& failure) {
    hued::CloseCursesTerminal(*terminal, con.screen, CursorAfterLastOutput(con));
    std::fprintf(stderr, "hued: %s\n", failure.what());
    return hued::kExitFailure;
  }
  hued::CloseCursesTerminal(*terminal, con.screen, CursorAfterLastOutput(con));
  // The fatal report names only the kind of failure; a log or the shell
  // also learns which file it was and what the system said.
  if (reported) std::fprintf(stderr, "hued: %s\n", hued::DescribeFailure(*reported).c_str());
  return status;
}
