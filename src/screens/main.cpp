// The program's entry: the ncurses terminal device, the system clock and the
// files of the current directory, handed to the editor. The program needs a
// terminal on both standard input and output; without one it says so on
// standard error and ends with status 1 before touching any file.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "console/console.hpp"
#include "console/curses_device.hpp"
#include "console/program_exit.hpp"
#include "listing/file_service.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"

namespace {

constexpr int kFailureStatus = 1;
constexpr int kUsageStatus = 2;

// Where the shell should continue: after the last output, or on the next row
// when the last character went into column 80.
hued::Position CursorAfterLastOutput(const hued::Console& con) {
  if (con.wrapPending) return hued::Position{con.cursor.row + 1, 1};
  return con.cursor;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "hued: unknown argument '%s'\nusage: hued\n", argv[1]);
    return kUsageStatus;
  }
  if (isatty(STDIN_FILENO) == 0) {
    std::fprintf(stderr, "hued: standard input is not a terminal\n");
    return kFailureStatus;
  }
  if (isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "hued: standard output is not a terminal\n");
    return kFailureStatus;
  }
  std::setlocale(LC_ALL, "");

  std::string error;
  const auto terminal = hued::OpenCursesTerminal(error);
  if (terminal == nullptr) {
    std::fprintf(stderr, "hued: %s\n", error.c_str());
    return kFailureStatus;
  }

  hued::Console con;
  con.device = hued::CursesDevice(terminal);
  con.clock = hued::SystemClock();
  hued::Listing listing;
  listing.files = hued::PosixFileService(".");
  listing.clock = con.clock;

  int status = kFailureStatus;
  try {
    status = hued::RunHued(con, listing);
  } catch (const hued::ProgramExit& exit) {
    status = exit.status;
  } catch (const std::exception& failure) {
    hued::CloseCursesTerminal(*terminal, con.screen, CursorAfterLastOutput(con));
    std::fprintf(stderr, "hued: %s\n", failure.what());
    return kFailureStatus;
  }
  hued::CloseCursesTerminal(*terminal, con.screen, CursorAfterLastOutput(con));
  return status;
}
