// Opening and closing the ncurses terminal. Opening falls back to a common
// terminal type when TERM names none that terminfo knows (or one that cannot
// address the cursor), puts the terminal in raw mode (Ctrl+C, Ctrl+S, Ctrl+Q
// and Ctrl+Z arrive as characters, Enter as 13), and defines one colour pair
// per PC attribute. Closing leaves the program's last screen behind in the
// normal screen with the cursor after the last output.

#include "terminal/curses_device.hpp"

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal/curses_last_screen.hpp"
#include "terminal/curses_signals.hpp"
#include "terminal/curses_terminal.hpp"

namespace hued {

namespace {

constexpr const char* kFallbackTerminals[] = {"xterm-256color", "xterm", "vt100", "ansi"};
constexpr int kEscDelayMs = 50;  // a lone Esc is seen this long after the key

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

SCREEN* OpenScreen(const char* type) {
  SCREEN* screen = newterm(type, stdout, stdin);
  if (screen == nullptr) return nullptr;
  if (Capability("cup").empty()) {
    endwin();
    delscreen(screen);
    return nullptr;
  }
  return screen;
}

SCREEN* OpenScreenWithFallback() {
  if (SCREEN* screen = OpenScreen(nullptr)) return screen;
  for (const char* type : kFallbackTerminals) {
    if (SCREEN* screen = OpenScreen(type)) return screen;
  }
  return nullptr;
}

void DefineColourPairs(ColourDepth depth) {
  if (depth == ColourDepth::None) return;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const CellLook look = LookOf(MakeAttribute(fg, bg), depth);
      if (look.pair != 0) {
        init_pair(static_cast<short>(look.pair), static_cast<short>(look.foreground),
                  static_cast<short>(look.background));
      }
    }
  }
}

int KeyCodeOfCapability(const char* name) {
  const std::string sequence = Capability(name);
  if (sequence.empty()) return 0;
  return std::max(0, key_defined(sequence.c_str()));
}

// The code curses gives `sequence`, teaching it a free code when it has none.
int KeyCodeOfSequence(const char* sequence, int& nextFreeCode) {
  const int known = key_defined(sequence);
  if (known > 0) return known;
  if (known < 0) return 0;  // a prefix of another key: leave it alone
  while (keybound(nextFreeCode, 0) != nullptr) ++nextFreeCode;
  const int code = nextFreeCode++;
  return define_key(sequence, code) == OK ? code : 0;
}

// Written by the crash handler: shape, attributes, cursor, keypad and screen
// back to the shell's.
std::string CrashRestoreBytes(const CursesTerminal& terminal) {
  return terminal.cursor.resetShape + Capability("sgr0") + Capability("cnorm") + Capability("rmkx") +
         Capability("rmcup");
}

LastScreenCodes LastScreenCodesOfTerminal(const CursesTerminal& terminal) {
  LastScreenCodes codes;
  codes.reset = Capability("sgr0");
  codes.depth = terminal.depth;
  codes.utf8 = terminal.utf8;
  codes.width = COLS;
  codes.fullRowWraps = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  const std::string setForeground = Capability("setaf");
  const std::string setBackground = Capability("setab");
  const std::string bold = Capability("bold");
  const std::string blink = Capability("blink");
  const std::string reverse = Capability("rev");
  const bool coloured =
      terminal.depth != ColourDepth::None && !setForeground.empty() && !setBackground.empty();
  codes.setLook = [=](const CellLook& look) {
    std::string out;
    if (coloured) {
      if (const char* fg = tiparm(setForeground.c_str(), look.foreground)) out += fg;
      if (const char* bg = tiparm(setBackground.c_str(), look.background)) out += bg;
    }
    if (look.bold) out += bold;
    if (look.blink) out += blink;
    if (look.reverse) out += reverse;
    return out;
  };
  return codes;
}

}  // namespace

CursesTerminal::~CursesTerminal() {
  if (!open) return;
  endwin();
  delscreen(screen);
  RemoveSignalHandlers();
}

void WriteTerminalBytes(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::shared_ptr<CursesTerminal> OpenCursesTerminal(std::string& error) {
  auto terminal = std::make_shared<CursesTerminal>();
  tcgetattr(STDIN_FILENO, &terminal->savedModes);
  terminal->screen = OpenScreenWithFallback();
  if (terminal->screen == nullptr) {
    error = "cannot use this terminal";
    return nullptr;
  }
  terminal->open = true;
  terminal->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);

  int colours = 0;
  int pairs = 0;
  if (has_colors() && start_color() == OK) {
    colours = COLORS;
    pairs = COLOR_PAIRS;
  }
  terminal->depth = ColourDepthOf(colours, pairs);
  DefineColourPairs(terminal->depth);

  int nextFreeCode = KEY_MAX + 1;
  terminal->keyCodes = BuildKeyCodeMap(KeyCodeOfCapability, [&nextFreeCode](const char* sequence) {
    return KeyCodeOfSequence(sequence, nextFreeCode);
  });
  terminal->cursor = CursorControlOfTerminal();
  InstallSignalHandlers(CrashRestoreBytes(*terminal), terminal->savedModes);
  return terminal;
}

TerminalDevice CursesDevice(const std::shared_ptr<CursesTerminal>& terminal) {
  TerminalDevice device;
  device.show = [terminal](const CellGrid& grid, CursorView cursor) { ShowCells(*terminal, grid, cursor); };
  device.readKey = [terminal](int timeoutMs) { return ReadKey(*terminal, timeoutMs); };
  device.discardInput = [terminal] {
    if (terminal->open) flushinp();
  };
  device.beep = [terminal] {
    if (terminal->open && !terminal->lost) beep();
  };
  device.suspend = [terminal] { SuspendTerminal(*terminal); };
  return device;
}

void CloseCursesTerminal(CursesTerminal& terminal, const CellGrid& lastScreen, Position cursorAfter) {
  if (!terminal.open) return;
  terminal.open = false;
  const bool lost = terminal.lost || ReceivedEndSignal() == SIGHUP;
  std::string after;
  if (!lost) {
    WriteTerminalBytes(CursorResetBytes(terminal.cursor));
    // Without an alternate screen the program's drawing is still there.
    if (Capability("rmcup").empty()) after += Capability("clear");
    after += LastScreenOutput(lastScreen, cursorAfter, LastScreenCodesOfTerminal(terminal));
  }
  endwin();
  WriteTerminalBytes(after);
  delscreen(terminal.screen);
  terminal.screen = nullptr;
  RemoveSignalHandlers();
}

}  // namespace hued
