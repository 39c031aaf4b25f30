// Opening and closing the ncurses terminal. A terminal whose description
// cannot address the cursor is refused before anything is sent to it; a
// TERM that names no description (or none at all) falls back to a common
// terminal type, which is named on standard error at exit. Opening puts the
// terminal in raw mode (Ctrl+C, Ctrl+S, Ctrl+Q and Ctrl+Z arrive as
// characters, Enter as 13), turns bracketed paste on where the terminal has
// it, and defines one colour pair per PC attribute. Closing leaves the program's last screen behind in the
// normal screen with the cursor after the last output.

#include "terminal/curses_device.hpp"

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "terminal/curses_terminal.hpp"
#include "terminal/key_table.hpp"
#include "terminal/last_screen.hpp"
#include "terminal/signals.hpp"
// Last: its many short macros must not reach the headers above.
#include <term.h>

namespace hued {

namespace {

constexpr const char* kFallbackTerminals[] = {"xterm-256color", "xterm", "vt100", "ansi"};
constexpr int kEscDelayMs = 50;  // a lone Esc is seen this long after the key

std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

enum class Description { Usable, Unknown, CannotAddressCursor };

// Looks the type up without opening a screen, so nothing is sent to a
// terminal the program cannot use.
Description DescriptionOf(const char* type) {
  int status = 0;
  if (setupterm(type, STDOUT_FILENO, &status) != OK) return Description::Unknown;
  const bool addressable = !Capability("cup").empty();
  del_curterm(cur_term);
  return addressable ? Description::Usable : Description::CannotAddressCursor;
}

struct OpenedScreen {
  SCREEN* screen = nullptr;
  std::string note;   // the fallback used instead of TERM
  std::string error;  // why no screen
};

OpenedScreen OpenScreenWithFallback() {
  OpenedScreen opened;
  const char* term = std::getenv("TERM");
  const bool termSet = term != nullptr && *term != '\0';
  if (termSet) {
    switch (DescriptionOf(term)) {
      case Description::CannotAddressCursor:
        opened.error = std::string("the terminal type \"") + term + "\" cannot move the cursor";
        return opened;
      case Description::Usable:
        opened.screen = newterm(term, stdout, stdin);
        if (opened.screen != nullptr) return opened;
        break;
      case Description::Unknown:
        break;
    }
  }
  for (const char* type : kFallbackTerminals) {
    if (DescriptionOf(type) != Description::Usable) continue;
    opened.screen = newterm(type, stdout, stdin);
    if (opened.screen == nullptr) continue;
    opened.note = termSet ? std::string("TERM=\"") + term + "\" has no usable terminal description; used \"" +
                                type + "\""
                          : std::string("TERM is not set; used the terminal description \"") + type + "\"";
    return opened;
  }
  opened.error = "cannot use this terminal";
  return opened;
}

// ncursesw 6.4 writes out its buffer after every cursor move until the
// screen has once been left and taken back, so a drawing of 25 rows reached
// the terminal in 25 writes. Leaving it before anything is drawn makes every
// drawing one write; the first refresh takes the screen back. The terminal
// sees only the alternate screen entered and left, with nothing on it.
void LeaveOnceBeforeDrawing() {
  endwin();
}

// The terminal's own sequences for the keys of the key table, where they
// are control sequences the parser reads whole.
std::unordered_map<std::string, Key> TerminalKeys() {
  std::unordered_map<std::string, Key> keys;
  for (const KeyRow& row : KeyTable()) {
    if (row.capability == nullptr) continue;
    const std::string sequence = Capability(row.capability);
    if (sequence.size() < 3 || sequence[0] != '\033' || (sequence[1] != '[' && sequence[1] != 'O')) continue;
    keys.emplace(sequence.substr(1), KeyOfRow(row));
  }
  return keys;
}

int EscDelay() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr) return kEscDelayMs;
  const int value = std::atoi(text);
  return value > 0 ? std::min(value, 10'000) : kEscDelayMs;
}

// Written by the crash handler: shape, attributes, cursor, keypad and screen
// back to the shell's.
std::string CrashRestoreBytes(const CursesTerminal& terminal) {
  return TerminfoBytes(terminal.cursor.resetShape) + terminal.pasteOff + TerminfoBytes(Capability("sgr0")) +
         TerminfoBytes(Capability("cnorm")) + TerminfoBytes(Capability("rmkx")) +
         TerminfoBytes(Capability("rmcup"));
}

LastScreenCodes LastScreenCodesOfTerminal(const CursesTerminal& terminal) {
  LastScreenCodes codes;
  codes.reset = TerminfoBytes(Capability("sgr0"));
  codes.depth = terminal.depth;
  codes.utf8 = terminal.utf8;
  codes.width = COLS;
  codes.fullRowWraps = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  const std::string setForeground = Capability("setaf");
  const std::string setBackground = Capability("setab");
  const std::string bold = TerminfoBytes(Capability("bold"));
  const std::string blink = TerminfoBytes(Capability("blink"));
  const std::string reverse = TerminfoBytes(Capability("rev"));
  const bool coloured =
      terminal.depth != ColorDepth::None && !setForeground.empty() && !setBackground.empty();
  codes.setLook = [=](const CellLook& look) {
    std::string out;
    if (coloured) {
      if (const char* fg = tiparm(setForeground.c_str(), look.foreground)) out += TerminfoBytes(fg);
      if (const char* bg = tiparm(setBackground.c_str(), look.background)) out += TerminfoBytes(bg);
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
  SetBracketedPaste(*this, false);
  endwin();
  delscreen(screen);
  RemoveSignalHandlers();
}

std::shared_ptr<CursesTerminal> OpenCursesTerminal(std::string& error) {
  auto terminal = std::make_shared<CursesTerminal>();
  tcgetattr(STDIN_FILENO, &terminal->savedModes);
  OpenedScreen opened = OpenScreenWithFallback();
  if (opened.screen == nullptr) {
    error = opened.error;
    return nullptr;
  }
  terminal->screen = opened.screen;
  terminal->fallbackNote = std::move(opened.note);
  terminal->open = true;
  terminal->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  LeaveOnceBeforeDrawing();

  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  // Input is read by the device, never by curses: curses must not hold
  // back output because keys are waiting.
  typeahead(-1);

  int colours = 0;
  int pairs = 0;
  if (has_colors() && start_color() == OK) {
    colours = COLORS;
    pairs = COLOR_PAIRS;
  }
  terminal->depth = ColorDepthOf(colours, pairs);
  // Each pair is defined when a cell first needs it (curses_paint.cpp):
  // the main menu uses a dozen of the 128.
  terminal->pairsDefined.assign(static_cast<size_t>(PairsNeeded(terminal->depth)), false);

  terminal->keys.terminalKeys = TerminalKeys();
  terminal->keys.escDelayMs = EscDelay();
  terminal->cursor = CursorControlOfTerminal();
  FindBracketedPaste(*terminal);
  SetBracketedPaste(*terminal, true);
  InstallSignalHandlers(CrashRestoreBytes(*terminal), terminal->savedModes);
  return terminal;
}

TerminalDevice CursesDevice(const std::shared_ptr<CursesTerminal>& terminal) {
  TerminalDevice device;
  device.show = [terminal](const CellGrid& grid, CursorView cursor) { ShowCells(*terminal, grid, cursor); };
  device.readInput = [terminal](int timeoutMs) { return ReadInput(*terminal, timeoutMs); };
  device.discardInput = [terminal] {
    if (terminal->open) DiscardTypedAhead(*terminal);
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
    WriteTerminalBytes(TerminfoBytes(CursorResetBytes(terminal.cursor)));
    SetBracketedPaste(terminal, false);
    // Without an alternate screen the program's drawing is still there.
    if (Capability("rmcup").empty()) after += TerminfoBytes(Capability("clear"));
    after += LastScreenOutput(lastScreen, cursorAfter, LastScreenCodesOfTerminal(terminal));
  }
  endwin();
  WriteTerminalBytes(after);
  delscreen(terminal.screen);
  terminal.screen = nullptr;
  RemoveSignalHandlers();
  if (!terminal.fallbackNote.empty()) std::fprintf(stderr, "hued: %s\n", terminal.fallbackNote.c_str());
}

}  // namespace hued
